// The sign-in stand-ins of a session's devices.
#include "app/session/sign_in_stand_ins.h"

#include <filesystem>
#include <string>

#include "app/scenes/social_invite_dialog.h"
#include "app/scenes/social_login_dialog.h"
#include "online/lobby/release_settings.h"
#include "platform/device.h"
#include "platform/log.h"
#include "services/download/curl_picture_download.h"
#include "services/download/fetch_picture_download.h"
#include "services/hub/embedded_hub.h"
#include "services/hub/social_network.h"
#include "services/net/net_services.h"
#include "services/net/net_social_directory.h"
#include "services/social/local_social_account.h"

namespace app {
namespace {

// "allowHttpPictures = true" lets pictures of other players come over plain http:// too (a club's
// own server without TLS); by default only https:// addresses are fetched.
const lobby::ReleaseSettingRegistrar httpPictures{
    "allowHttpPictures", [](platform::Device& device, const std::string& value) -> std::string {
        if (value != "true" && value != "false") return "must be true or false";
        services::allowHttpPictures(device) = value == "true";
        return {};
    }};

}  // namespace

void installSignInStandIns(platform::Device& device, services::EmbeddedHub* hub, bool repeatableDownloads) {
    services::PictureDownloadLimits limits;
    limits.answerNextFrame = repeatableDownloads;
#if defined(__EMSCRIPTEN__)
    services::FetchPictureDownload& download = services::installFetchPictureDownload(device, limits);
#else
    services::CurlPictureDownload& download = services::installPictureDownload(device, limits);
#endif
    // The stand-in networks' portraits are drawn here, never fetched.
    download.serveOwnPictures(services::kSocialPictureScheme, services::socialPortraitForAddress);
    auto present = [](services::LocalSocialAccount& a) { presentSocialLogin(a); };
    auto invite = [](services::LocalSocialAccount& a) { presentSocialInvite(a); };
    if (!hub) {
        // Over a ludo-server, its social network issues the identities and their tokens.
        if (auto* backend = services::net::backendClientOf(device)) {
            services::LocalSocialAccount& account =
                services::installLocalSocialAccount(device, services::net::makeServerSocialDirectory(device, *backend));
            account.presentLogin = present;
            account.presentAppRequest = invite;
        }
        return;
    }
    services::EmbeddedSocialNetwork& network = hub->socialNetwork();
    if (network.folder().empty() && !hub->databasePath().empty()) {
        std::string error;
        const auto folder = std::filesystem::path(hub->databasePath()).parent_path() / "social";
        if (!network.useFolder(folder.string(), error)) device.log().warning(error);
    }
    services::LocalSocialAccount& account = services::installLocalSocialAccount(device, network);
    account.presentLogin = present;
    account.presentAppRequest = invite;
}

}  // namespace app
