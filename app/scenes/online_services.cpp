// The per-device online-services provider.
#include "app/scenes/online_services.h"

#include "platform/device.h"

namespace app {
namespace {

struct ProviderSlot {
    OnlineServicesProvider provider;
};

}  // namespace

void setOnlineServicesProvider(platform::Device& device, OnlineServicesProvider provider) {
    device.global<ProviderSlot>().provider = std::move(provider);
}

void ensureOnlineServices(platform::Device& device) {
    if (auto& p = device.global<ProviderSlot>().provider) p(device);
}

}  // namespace app
