// The social network's link-share dialog: shares an address with a title and reports how it ended.
#pragma once

#include <functional>
#include <string>

#include "platform/device.h"

namespace platform {

// How a share ended: cancelled by the player, failed with an error text, or posted (the post id
// when the network reports one).
struct ShareLinkResult {
    bool cancelled = false;
    std::string error;
    std::string postId;
};

class SocialShare {
public:
    virtual ~SocialShare() = default;
    // Opens the dialog; `done` runs once, on the main thread.
    virtual void shareLink(const std::string& address, const std::string& title,
                           std::function<void(const ShareLinkResult&)> done) = 0;
};

// The share dialog of a device (null: none installed; a share then fails with an error).
inline SocialShare*& socialShare(Device& device) {
    struct Slot {
        SocialShare* p = nullptr;
    };
    return device.global<Slot>().p;
}

}  // namespace platform
