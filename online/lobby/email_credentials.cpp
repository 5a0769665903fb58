// The remembered e-mail sign-in, with the one-time move of a plain-text password.
#include "online/lobby/email_credentials.h"

#include "platform/device.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/secrets.h"

namespace lobby {

// Keeps an e-mail sign-in, split between preferences and secret storage. rememberedPassword() runs
// the move before it reads, so a password left under the plain key is already found by that call.
// The old copy is deleted only after the new one is stored, so a refused move is tried again next
// time.
void movePlainPassword(platform::Device& device) {
    platform::Prefs& prefs = device.prefs();
    if (!prefs.hasKey(kPlainPasswordKey)) return;
    const std::string plain = prefs.getString(kPlainPasswordKey);
    if (!device.secrets().put(kPasswordSecret, plain)) {
        device.log().warning("The remembered password could not be moved to protected storage; it stays for now");
        return;
    }
    prefs.deleteKey(kPlainPasswordKey);
    device.log().info("Moved the remembered password to protected storage");
}

std::optional<std::string> rememberedPassword(platform::Device& device) {
    movePlainPassword(device);
    return device.secrets().get(kPasswordSecret);
}

bool rememberEmailAccount(platform::Device& device, const std::string& email, const std::string& password) {
    device.prefs().setString(kEmailAccountKey, email);
    // The address is already written and stays even if this fails.
    return device.secrets().put(kPasswordSecret, password);
}

}  // namespace lobby
