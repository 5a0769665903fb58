// The store link every share carries: the store's app-details page address (the release setting
// "StoreAddress") followed by the app's package identifier.
#pragma once

#include <string>

namespace platform {
class Device;
}

namespace sharing {

inline constexpr const char* kDefaultStoreAddress = "https://play.google.com/store/apps/details?id=";

// The store page address in use on the device (the default unless release_settings.cfg names one).
const std::string& storeAddress(platform::Device& device);
// storeAddress + the app's package identifier.
std::string storeLink(platform::Device& device);

}  // namespace sharing
