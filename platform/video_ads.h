// The video-ad service: rewarded videos shown by placement name, each ending finished, skipped or failed.
#pragma once

#include <functional>
#include <string>

#include "platform/device.h"

namespace platform {

enum class VideoAdResult { Finished, Skipped, Failed };

class VideoAds {
public:
    virtual ~VideoAds() = default;
    // True when a video of `placement` can be shown now.
    virtual bool isReady(const std::string& placement) = 0;
    // Shows a video of `placement`; `done` runs once, on the main thread, when it ends. A placement
    // that is not ready ends at once with Failed.
    virtual void show(const std::string& placement, std::function<void(VideoAdResult)> done) = 0;
};

// The video-ad service of a device (null: none installed; scripts treat it as never ready).
inline VideoAds*& videoAds(Device& device) {
    struct Slot {
        VideoAds* p = nullptr;
    };
    return device.global<Slot>().p;
}

}  // namespace platform
