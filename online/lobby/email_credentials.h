// Where the e-mail sign-in is remembered: the address in the preference "email_account", the
// password only in the protected secret storage.
#pragma once

#include <optional>
#include <string>

namespace platform {
class Device;
}

namespace lobby {

inline constexpr const char* kEmailAccountKey = "email_account";
inline constexpr const char* kPlainPasswordKey = "password";  // left by earlier installations
inline constexpr const char* kPasswordSecret = "email_password";

// Moves a password that an earlier installation left under the plain preference "password" into
// the protected storage and deletes the preference. Nothing happens without one; when the storage
// refuses it the preference stays (nothing is lost) and a line is logged.
void movePlainPassword(platform::Device& device);
// The remembered password (after movePlainPassword), or none.
std::optional<std::string> rememberedPassword(platform::Device& device);
// Remembers the address and the password; false when the storage refused the password.
bool rememberEmailAccount(platform::Device& device, const std::string& email, const std::string& password);

}  // namespace lobby
