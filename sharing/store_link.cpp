// The store page address setting and the store link.
#include "sharing/store_link.h"

#include "online/lobby/release_settings.h"
#include "platform/device.h"
#include "platform/device_services.h"

namespace sharing {
namespace {

struct StoreSetting {
    std::string address = kDefaultStoreAddress;
};

// Only a plain web address of a sane length: it is opened and shared as it stands.
std::string readAddress(platform::Device& d, const std::string& value) {
    if (value.rfind("https://", 0) != 0) return "must begin with https://";
    if (value.size() > 200) return "must be at most 200 characters";
    for (char c : value)
        if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '<' || c == '>') return "must not hold spaces";
    d.global<StoreSetting>().address = value;
    return "";
}

const lobby::ReleaseSettingRegistrar storeAddressSetting{"StoreAddress", readAddress};

}  // namespace

const std::string& storeAddress(platform::Device& device) {
    lobby::loadReleaseSettings(device);
    return device.global<StoreSetting>().address;
}

std::string storeLink(platform::Device& device) { return storeAddress(device) + device.services().packageIdentifier(); }

}  // namespace sharing
