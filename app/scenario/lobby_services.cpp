// Headless runs: every device of a cluster gets the cluster's embedded hub, the social-account
// stand-in with its dialog, and picture download, once its start scene asks for them.
#include <string>

#include "app/headless/cluster.h"
#include "app/scenario/match_setup.h"
#include "app/scenes/online_services.h"
#include "platform/device.h"
#include "platform/log.h"
#include "services/download/curl_picture_download.h"
#include "services/hub/embedded_hub.h"
#include "services/hub/social_network.h"
#include "services/social/local_social_account.h"

namespace app::scenario {
namespace {

void provide(headless::Cluster& cluster, platform::Device& d) {
    services::EmbeddedHub& hub = clusterHub(cluster);
    // The social network's users and pictures live beside the hub's records.
    if (hub.socialNetwork().folder().empty()) {
        std::string error;
        if (!hub.socialNetwork().useFolder(cluster.dataRoot() + "/hub/social", error)) d.log().warning(error);
    }
    hub.connectDevice(d);
    services::LocalSocialAccount& social = services::installLocalSocialAccount(d, hub.socialNetwork());
    social.presentLogin = [](services::LocalSocialAccount& a) { presentSocialLogin(a); };
    services::PictureDownloadLimits limits;
    limits.answerNextFrame = true;  // the trace repeats run after run
    services::installPictureDownload(d, limits);
}

const bool registered = [] {
    headless::addClusterSetup([](headless::Cluster& cluster) {
        cluster.onDeviceCreated([&cluster](platform::Device& d) {
            setOnlineServicesProvider(d, [&cluster](platform::Device& dev) { provide(cluster, dev); });
        });
    });
    return true;
}();

}  // namespace
}  // namespace app::scenario
