// The scenario command `video`: ends the video shown on the device's video panel, or sets which
// placements of the video-ad stand-in are ready.
#include "app/scenario/commands.h"
#include "services/video_ads/local_video_ads.h"
#include "services/video_ads/video_panel.h"

namespace app::scenario {
namespace {

// Handles two kinds of request. `ready` changes the availability of one placement or of all and
// never looks for a panel, while finish, skip and fail act on the panel showing on the device and
// need one. The code relies on ctx.fail not returning, both here and where the panel is null.
bool yesNo(Context& ctx, const std::string& word) {
    if (word == "yes") return true;
    if (word == "no") return false;
    ctx.fail("expected yes or no, got \"" + word + "\"");
}

void videoCommand(Context& ctx, const Args& args) {
    // Outer bounds only: `ready` then needs exactly three and the panel verbs exactly one, so two
    // arguments are refused for each verb.
    args.expectCount(1, 3);
    const std::string& verb = args.text(0);
    if (verb == "ready") {
        args.expectCount(3, 3);
        auto& ads = services::installLocalVideoAds(ctx.device());
        const bool ready = yesNo(ctx, args.text(2));
        if (args.text(1) == "all")
            ads.setAllReady(ready);
        else
            ads.setReady(args.text(1), ready);
        return;
    }
    // This must leave the function, or an unknown verb would fall through to the last branch and
    // fail the video.
    if (verb != "finish" && verb != "skip" && verb != "fail") ctx.failUsage();
    args.expectCount(1, 1);
    services::VideoPanel* panel = services::VideoPanel::active(ctx.device());
    if (!panel) ctx.fail("no video is showing on this device");
    if (verb == "finish")
        panel->finish();
    else if (verb == "skip")
        panel->skip();
    else
        panel->fail();
}

const CommandRegistrar registrar{"video", "video finish|skip|fail | video ready PLACEMENT|all yes|no", videoCommand};

}  // namespace
}  // namespace app::scenario
