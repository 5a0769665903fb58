// The local video-ad stand-in on the shared video panel.
#include "services/video_ads/local_video_ads.h"

#include <utility>

#include "platform/device.h"
#include "platform/log.h"

namespace services {

// Plays each placement as a video on one VideoPanel and turns the way the panel ends into a
// VideoAdResult. show() first asks isReady(), which runs the one-time start() check and then looks
// at the device-wide active panel and the placement settings. Results travel through device_.post,
// whether they come from a panel hook or from a refusal. The instance lives among the device's
// globals.
LocalVideoAds::LocalVideoAds(platform::Device& device) : device_(device), panel_(device) {}

void LocalVideoAds::start() {
    if (started_) return;
    started_ = true;
    // An unset serviceId counts as an empty one. started_ is already true here, so an identifier
    // supplied after the first isReady() or show() is not looked at.
    if ((serviceId ? serviceId() : std::string()).empty())
        device_.log().warning(
            "Video ads: no valid VideoAdServiceId in release_settings.cfg (5 to 10 digits); videos play as test "
            "videos");
}

bool LocalVideoAds::isReady(const std::string& placement) {
    start();
    if (VideoPanel::active(device_)) return false;
    auto it = notReady_.find(placement);
    // The map holds the negated setting: setReady("a", false) stores true, so "a" reads as not
    // ready. A placement without an entry follows allReady_.
    return it == notReady_.end() ? allReady_ : !it->second;
}

void LocalVideoAds::setAllReady(bool ready) {
    allReady_ = ready;
    notReady_.clear();
}

void LocalVideoAds::show(const std::string& placement, std::function<void(platform::VideoAdResult)> done) {
    auto finish = [this, done](platform::VideoAdResult r) {
        // Delivered between frames, never inside the caller's own call.
        if (done) device_.post([done, r] { done(r); });
    };
    if (!isReady(placement)) {
        device_.log().info("Video ads: placement " + placement + " is not ready");
        finish(platform::VideoAdResult::Failed);
        return;
    }
    VideoPanelHooks hooks{[finish] { finish(platform::VideoAdResult::Finished); },
                          [finish] { finish(platform::VideoAdResult::Skipped); },
                          [finish] { finish(platform::VideoAdResult::Failed); }};
    // A refused panel never runs its hooks, so this Failed is then the one result the caller gets.
    if (!panel_.show(videoSeconds, "Video", std::move(hooks))) finish(platform::VideoAdResult::Failed);
}

LocalVideoAds& installLocalVideoAds(platform::Device& device) {
    struct Holder {
        std::unique_ptr<LocalVideoAds> ads;
    };
    auto& h = device.global<Holder>();
    if (!h.ads) h.ads = std::make_unique<LocalVideoAds>(device);
    platform::videoAds(device) = h.ads.get();
    return *h.ads;
}

}  // namespace services
