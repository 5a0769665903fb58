// Where the secret store keeps its device key: a file of its own, owner-only (the desktop), or that
// file sealed by a key the browser keeps and never lets out (the web page).
#pragma once

#include <cstddef>
#include <string>

namespace platform::detail {

enum class KeyRead { Found, Missing, Damaged };

// Reads the key of `size` bytes kept for `path`.
KeyRead readDeviceKey(const std::string& path, unsigned char* key, std::size_t size);
// Keeps `key` for `path`; false with `error` when it cannot.
bool writeDeviceKey(const std::string& path, const unsigned char* key, std::size_t size, std::string& error);

}  // namespace platform::detail
