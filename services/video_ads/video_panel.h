// A full-screen video panel drawn over whatever scene is shown: a countdown and a skip button. Any
// service that plays a video (the video-ad service, the ad network's rewarded video) shows it here
// with its own result hooks.
#pragma once

#include <functional>
#include <string>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/script.h"

namespace platform {
class Device;
class Text;
class Image;
}  // namespace platform

namespace services {

// The pictures the panel is drawn with (names of the device's picture bank; a missing one draws a
// plain rectangle of the panel's colours).
struct VideoPanelLook {
    std::string dim = "overlay_dim";
    std::string card = "panel_dark";
    std::string skipButton = "button_grey";
    std::string ring = "countdown_ring";
    std::string playIcon = "icon_play";
};

// What ends a shown video. Exactly one hook runs, once, on the main thread.
struct VideoPanelHooks {
    std::function<void()> onFinished;  // the countdown ran out, or finish()
    std::function<void()> onSkipped;   // the skip button, or skip()
    std::function<void()> onFailed;    // fail(): the video broke off
};

class VideoPanel {
public:
    explicit VideoPanel(platform::Device& device, VideoPanelLook look = {});
    ~VideoPanel();
    VideoPanel(const VideoPanel&) = delete;
    VideoPanel& operator=(const VideoPanel&) = delete;

    // Shows a video of `seconds` titled `title`. The panel stays on top across scene loads, as a
    // full-screen video would, and catches every touch meant for the scene below. False (and no hook
    // ever runs) when a video of any panel of this device is already showing.
    bool show(float seconds, const std::string& title, VideoPanelHooks hooks);
    bool show(float seconds, std::function<void()> onFinished, std::function<void()> onSkipped) {
        return show(seconds, "Video", VideoPanelHooks{std::move(onFinished), std::move(onSkipped), {}});
    }
    bool showing() const;

    // Ends the shown video now with that result; false when none is showing.
    bool finish();
    bool skip();
    bool fail();

    // The panel of `device` that shows a video now, whichever service opened it; null when none.
    static VideoPanel* active(platform::Device& device);

private:
    friend class VideoPanelScript;
    enum class End { Finished, Skipped, Failed };
    struct ActiveSlot;
    bool end(End how);
    void release();

    platform::Device& device_;
    VideoPanelLook look_;
    platform::ObjectId root_ = platform::kNoObject;
    VideoPanelHooks hooks_;
    // Taken when the panel is made, so that it outlives the panel among the device's globals.
    ActiveSlot* active_;
};

// The panel's countdown and skip button (on the panel's root object).
class VideoPanelScript : public platform::Script {
    LUDO_SCRIPT(VideoPanelScript)
public:
    static void describe(platform::ClassBuilder<VideoPanelScript>& b);
    void update() override;
    void onDestroy() override;
    void SkipVideo();

    float remaining = 0;
    float length = 0;
    platform::Text* countdownText = nullptr;
    platform::Image* ring = nullptr;
    VideoPanel* panel = nullptr;  // cleared when the panel ends or goes

private:
    int shownSeconds_ = -1;
};

}  // namespace services
