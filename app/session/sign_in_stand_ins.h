// The stand-ins that sign-in needs beside the online services: the social-account service (the
// embedded hub's social network, with its log-in dialog) and picture download.
#pragma once

namespace platform {
class Device;
}
namespace services {
class EmbeddedHub;
}

namespace app {

// Picture download always; the social-account stand-in when the devices use the embedded hub (its
// users and pictures kept in the hub's folder, "social"). repeatableDownloads: see SessionConfig.
void installSignInStandIns(platform::Device& device, services::EmbeddedHub* hub, bool repeatableDownloads);

}  // namespace app
