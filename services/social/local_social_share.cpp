// The local stand-in for the social network's link-share dialog.
#include "services/social/local_social_share.h"

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/device_services.h"

namespace services {
namespace {

bool isWebAddress(const std::string& a) { return a.rfind("https://", 0) == 0 || a.rfind("http://", 0) == 0; }

}  // namespace

void LocalSocialShare::shareLink(const std::string& address, const std::string& title,
                                 std::function<void(const platform::ShareLinkResult&)> done) {
    platform::ShareLinkResult result;
    const std::string& folder = device_.services().dataFolder();
    if (!isWebAddress(address)) {
        result.error = "only web addresses can be shared";
    } else if (folder.empty()) {
        result.error = "no data folder to record the share in";
    } else {
        std::ofstream out(folder + "/shares.jsonl", std::ios::app);
        out << nlohmann::json{{"address", address}, {"title", title}}.dump() << '\n';
        // Buffered output can fail as late as the flush, so the stream is tested after it.
        out.flush();
        if (!out) result.error = "the share could not be recorded";
    }
    // Refusals take this path too, so done does not run inside shareLink().
    device_.post([done = std::move(done), result] {
        if (done) done(result);
    });
}

LocalSocialShare& installLocalSocialShare(platform::Device& device) {
    struct Holder {
        std::unique_ptr<LocalSocialShare> share;
    };
    auto& h = device.global<Holder>();
    // A repeated call keeps the device's first object and installs it again.
    if (!h.share) h.share = std::make_unique<LocalSocialShare>(device);
    platform::socialShare(device) = h.share.get();
    return *h.share;
}

}  // namespace services
