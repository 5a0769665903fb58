// The per-device online-services provider.
#include "app/scenes/online_services.h"

#include <memory>
#include <string>

#include "online/lobby/static_strings.h"
#include "platform/device.h"
#include "platform/log.h"
#include "services/analytics/local_analytics.h"
#include "services/download/curl_picture_download.h"
#include "services/hub/embedded_hub.h"
#include "services/hub/social_network.h"
#include "services/social/local_social_account.h"
#include "services/social/local_social_share.h"

namespace app {
namespace {

// Keeps one provider callback and one embedded hub per device in the device's global slots.
// Setting a provider only stores it; ensureOnlineServices() runs it, and the embedded one then
// creates the hub if there is none yet, connects the device and installs the local services around
// it.
struct ProviderSlot {
    OnlineServicesProvider provider;
};

struct OwnHub {
    std::unique_ptr<services::EmbeddedHub> hub;
};

}  // namespace

void setOnlineServicesProvider(platform::Device& device, OnlineServicesProvider provider) {
    device.global<ProviderSlot>().provider = std::move(provider);
}

void ensureOnlineServices(platform::Device& device) {
    // An empty std::function tests false; calling it would throw.
    if (auto& p = device.global<ProviderSlot>().provider) p(device);
}

void useEmbeddedServices(platform::Device& device) {
    setOnlineServicesProvider(device, [](platform::Device& d) {
        OwnHub& own = d.global<OwnHub>();
        if (!own.hub) {
            services::HubConfig config;
            // An empty data folder stays empty instead of turning into "/hub" at the root of the
            // file system, and the social folder below is then skipped too.
            config.dataFolder = d.config().dataFolder.empty() ? std::string() : d.config().dataFolder + "/hub";
            config.titleId = StaticStrings::PlayFabTitleID();
            std::string error;
            own.hub = services::EmbeddedHub::create(config, error);
            if (!own.hub) {
                d.log().warning("The embedded services could not start: " + error);
                // Everything below uses the hub, so stop here. The slot stays null, and the next
                // call tries to create it again.
                return;
            }
            if (!config.dataFolder.empty() && !own.hub->socialNetwork().useFolder(config.dataFolder + "/social", error))
                d.log().warning(error);
        }
        own.hub->connectDevice(d);
        services::installLocalAnalytics(d);
        services::installLocalSocialShare(d);
        services::installLocalSocialAccount(d, own.hub->socialNetwork()).presentLogin =
            [](services::LocalSocialAccount& a) { presentSocialLogin(a); };
        services::installPictureDownload(d);
    });
}

}  // namespace app
