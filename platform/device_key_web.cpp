// The web page's device key: never stored as it is. The page (ludo_page.js) keeps a non-extractable
// AES-GCM key of the browser's in IndexedDB and stores the device key sealed with it, as PATH.sealed;
// it unseals that file before the game starts and hands the key over here once.
#include <emscripten.h>

#include "platform/detail/device_key.h"

namespace platform::detail {

namespace {
// clang-format off
// 1: the key was copied into `key`; 0: none kept; -1: the sealed file does not open.
EM_JS(int, ludo_take_device_key, (const char* path, unsigned char* key, int size), {
    return window.ludoPage ? window.ludoPage.takeDeviceKey(UTF8ToString(path), key, size) : 0;
});
// 1: sealing (it is written when the browser has encrypted it); 0: the page cannot seal.
EM_JS(int, ludo_seal_device_key, (const char* path, const unsigned char* key, int size), {
    return window.ludoPage ? window.ludoPage.sealDeviceKey(UTF8ToString(path), key, size) : 0;
});
// clang-format on
}  // namespace

KeyRead readDeviceKey(const std::string& path, unsigned char* key, std::size_t size) {
    const int got = ludo_take_device_key(path.c_str(), key, static_cast<int>(size));
    return got == 1 ? KeyRead::Found : got == 0 ? KeyRead::Missing : KeyRead::Damaged;
}

bool writeDeviceKey(const std::string& path, const unsigned char* key, std::size_t size, std::string& error) {
    if (ludo_seal_device_key(path.c_str(), key, static_cast<int>(size)) == 1) return true;
    error = "this page has no WebCrypto (it needs https:// or localhost)";
    return false;
}

}  // namespace platform::detail
