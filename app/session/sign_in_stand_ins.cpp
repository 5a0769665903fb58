// The sign-in stand-ins of a session's devices.
#include "app/session/sign_in_stand_ins.h"

#include <filesystem>
#include <string>

#include "app/scenes/social_invite_dialog.h"
#include "app/scenes/social_login_dialog.h"
#include "platform/device.h"
#include "platform/log.h"
#include "services/download/curl_picture_download.h"
#include "services/hub/embedded_hub.h"
#include "services/hub/social_network.h"
#include "services/social/local_social_account.h"

namespace app {

void installSignInStandIns(platform::Device& device, services::EmbeddedHub* hub, bool repeatableDownloads) {
    services::PictureDownloadLimits limits;
    limits.answerNextFrame = repeatableDownloads;
    services::installPictureDownload(device, limits);
    if (!hub) return;
    services::EmbeddedSocialNetwork& network = hub->socialNetwork();
    if (network.folder().empty() && !hub->databasePath().empty()) {
        std::string error;
        const auto folder = std::filesystem::path(hub->databasePath()).parent_path() / "social";
        if (!network.useFolder(folder.string(), error)) device.log().warning(error);
    }
    services::LocalSocialAccount& account = services::installLocalSocialAccount(device, network);
    account.presentLogin = [](services::LocalSocialAccount& a) { presentSocialLogin(a); };
    account.presentAppRequest = [](services::LocalSocialAccount& a) { presentSocialInvite(a); };
}

}  // namespace app
