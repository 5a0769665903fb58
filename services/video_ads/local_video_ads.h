// The local stand-in for the video-ad service: every placement plays a short video on the shared
// video panel; readiness is set per placement (scenarios use it to make a placement unavailable).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/video_ads.h"
#include "services/video_ads/video_panel.h"

namespace services {

class LocalVideoAds : public platform::VideoAds {
public:
    explicit LocalVideoAds(platform::Device& device);

    // Ready unless set otherwise, and not while a video of any panel is showing.
    bool isReady(const std::string& placement) override;
    // Plays the placement's video; the result arrives between frames. Not ready: Failed.
    void show(const std::string& placement, std::function<void(platform::VideoAdResult)> done) override;

    void setReady(const std::string& placement, bool ready) { notReady_[placement] = !ready; }
    // Makes every placement ready or not, forgetting the per-placement settings.
    void setAllReady(bool ready);

    // How long a video plays.
    float videoSeconds = 10;
    // The app's identifier at the service, read when the service is first used. Without a valid one
    // the service says so in the log and plays its videos as test videos.
    std::function<std::string()> serviceId;

private:
    void start();
    platform::Device& device_;
    VideoPanel panel_;
    bool started_ = false;
    bool allReady_ = true;
    std::map<std::string, bool> notReady_;
};

// Makes the stand-in for the device (owned by the device) and installs it as its video-ad service.
LocalVideoAds& installLocalVideoAds(platform::Device& device);

}  // namespace services
