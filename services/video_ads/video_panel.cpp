// The full-screen video panel and its countdown script.
#include "services/video_ads/video_panel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/device.h"
#include "platform/picture.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/widgets.h"

namespace services {
namespace {

// Builds a full-screen video out of scene objects and runs it until it ends. show() claims the
// device-wide ActiveSlot and puts a VideoPanelScript on the root object; the script counts down in
// update() and calls back into finish() or skip(). Those and fail() meet in end(), which takes the
// objects down through release() before it runs a hook. Panel and script point at each other, so
// whichever goes first must clear the other's link: release() does it for the panel, onDestroy()
// for the script.
platform::SceneObject& part(platform::Device& d, const std::string& name, platform::SceneObject* parent,
                            platform::Vec3 at, platform::Vec2 size) {
    platform::SceneObject& o = d.scenes().create(name, parent);
    o.setPosition(at);
    o.setSize(size);
    return o;
}

platform::Image& pictureOn(platform::Device& d, platform::SceneObject& o, const std::string& picture,
                           platform::Color tint) {
    auto& img = o.add<platform::Image>();
    if (!picture.empty() && d.pictures().has(picture)) img.picture = d.pictures().get(picture);
    img.color = tint;
    return img;
}

platform::Text& textOn(platform::SceneObject& o, std::string text, float size, bool bold) {
    auto& t = o.add<platform::Text>();
    t.text = std::move(text);
    t.fontSize = size;
    t.color = platform::Color::rgb(0xffffff);
    t.bold = bold;
    return t;
}

std::string countdownLabel(float remaining) {
    // Rounding up keeps the label at 1 until the time is really over: 9.2 reads "Reward in 10 s",
    // 0.3 reads 1, and a negative rest reads 0.
    return "Reward in " + std::to_string(static_cast<int>(std::ceil(std::max(0.0f, remaining)))) + " s";
}

}  // namespace

// Shared by all panels of a device; a non-null panel here is what limits the device to one video
// at a time.
struct VideoPanel::ActiveSlot {
    VideoPanel* panel = nullptr;
};

VideoPanel::VideoPanel(platform::Device& device, VideoPanelLook look)
    : device_(device), look_(std::move(look)), active_(&device.global<ActiveSlot>()) {}

VideoPanel::~VideoPanel() {
    // A panel destroyed during its video drops the hooks unrun, so no listener is called from the
    // destructor.
    hooks_ = {};
    release();
}

VideoPanel* VideoPanel::active(platform::Device& device) { return device.global<ActiveSlot>().panel; }

void VideoPanel::release() {
    if (!showing()) return;
    if (auto* o = device_.scenes().findById(root_)) {
        // Detached before the destruction, so that the script's onDestroy() returns at once.
        // Otherwise it would empty hooks_, which end() still has to run.
        if (auto* s = o->get<VideoPanelScript>()) s->panel = nullptr;
        device_.scenes().destroy(*o);
    }
    root_ = platform::kNoObject;
    if (active_->panel == this) active_->panel = nullptr;
}

bool VideoPanel::showing() const { return root_ != platform::kNoObject; }

bool VideoPanel::show(float seconds, const std::string& title, VideoPanelHooks hooks) {
    // Tested before anything is built: a refused call leaves no objects behind and does not touch
    // the running video or its hooks.
    if (active_->panel) return false;
    platform::Device& d = device_;
    const platform::Vec3 centre{platform::kCanvasWidth / 2, platform::kCanvasHeight / 2, 0};
    platform::SceneObject& root =
        part(d, "VideoPanel", nullptr, centre, {platform::kCanvasWidth, platform::kCanvasHeight});
    // The dimming layer catches every touch, so nothing below can be pressed while the video runs.
    pictureOn(d, root, look_.dim, platform::Color::rgb(0x000000, 0.85f)).raycastTarget = true;
    // Positions of nested parts are in canvas coordinates, not offsets from the parent: the card
    // spans y 320 to 1480, and the title at 430 and the skip button at 1350 both lie inside it.
    platform::SceneObject& card = part(d, "VideoCard", &root, {540, 900, 0}, {900, 1160});
    pictureOn(d, card, look_.card, platform::Color::rgb(0x1d1640, 0.96f));
    textOn(part(d, "VideoTitle", &card, {540, 430, 0}, {800, 90}), title, 64, true);
    platform::SceneObject& ringObject = part(d, "VideoRing", &card, {540, 860, 0}, {420, 420});
    auto& ring = pictureOn(d, ringObject, look_.ring, platform::Color::rgb(0xffc83d));
    ring.fillMethod = platform::FillMethod::Radial360;
    pictureOn(d, part(d, "VideoPlay", &ringObject, {555, 860, 0}, {220, 220}), look_.playIcon,
              platform::Color::white());
    auto& countdown =
        textOn(part(d, "VideoCountdown", &card, {540, 1170, 0}, {800, 80}), countdownLabel(seconds), 52, false);
    platform::SceneObject& skip = part(d, "SkipVideo", &card, {540, 1350, 0}, {440, 150});
    pictureOn(d, skip, look_.skipButton, platform::Color::rgb(0x8a8aa0));
    textOn(skip, "Skip", 54, true);

    auto& script = root.add<VideoPanelScript>();
    // The floor keeps length above zero, because update() divides by it; show(0, ...) therefore
    // runs for 0.1 s.
    script.length = std::max(seconds, 0.1f);
    script.remaining = script.length;
    script.countdownText = &countdown;
    script.ring = &ring;
    script.panel = this;
    skip.add<platform::Button>().addListener(script, "SkipVideo");
    d.scenes().keepAlive(root);

    // From here showing() is true, and the slot turns away further show() calls until release() or
    // onDestroy() clears both.
    root_ = root.id();
    hooks_ = std::move(hooks);
    active_->panel = this;
    return true;
}

bool VideoPanel::finish() { return end(End::Finished); }
bool VideoPanel::skip() { return end(End::Skipped); }
bool VideoPanel::fail() { return end(End::Failed); }

bool VideoPanel::end(End how) {
    // Makes a second ending harmless: a skip() after the countdown has finished returns false and
    // runs no hook.
    if (!showing()) return false;
    release();
    // The hooks leave the panel first: one of them may show the next video at once.
    VideoPanelHooks hooks = std::exchange(hooks_, {});
    const auto& hook = how == End::Finished ? hooks.onFinished : how == End::Skipped ? hooks.onSkipped : hooks.onFailed;
    // A hook may be unset, as onFailed is in the short form of show(); the video still ends and
    // the call returns true.
    if (hook) hook();
    return true;
}

// The op name must stay the same as the one show() passes to the skip button's listener.
void VideoPanelScript::describe(platform::ClassBuilder<VideoPanelScript>& b) {
    b.field("remaining", &VideoPanelScript::remaining)
        .field("length", &VideoPanelScript::length)
        .op("SkipVideo", &VideoPanelScript::SkipVideo);
}

void VideoPanelScript::update() {
    // A script already detached by release() has nothing left to drive.
    if (!panel) return;
    // Kept objects are drawn before the scene's own: stay the last root so the video covers a scene
    // that was loaded while it plays.
    gameObject().setAsLastSibling();
    remaining -= device().time().deltaTime();
    // Rewritten only when the whole second changes: a shown video allocates nothing per frame.
    const int seconds = static_cast<int>(std::ceil(std::max(0.0f, remaining)));
    // shownSeconds_ starts at -1 and seconds is at least 0, so the first update always writes the
    // label.
    if (countdownText && seconds != shownSeconds_) {
        shownSeconds_ = seconds;
        countdownText->text = countdownLabel(remaining);
    }
    // The ring empties as time runs out: 2.5 s left of 10 fills 0.25. The clamp covers the last
    // frame, where remaining may drop below zero.
    if (ring) ring->fillAmount = std::clamp(remaining / length, 0.0f, 1.0f);
    // Keep this last: finish() destroys the object this script sits on and may run a hook that
    // opens the next video.
    if (remaining <= 0) panel->finish();
}

void VideoPanelScript::SkipVideo() {
    if (panel) panel->skip();
}

void VideoPanelScript::onDestroy() {
    // Destroyed from outside (the device going away): the video ends without a result, as its
    // listeners are going too.
    if (!panel) return;
    // The object is already going, so release() is not used; its bookkeeping is repeated here
    // without the destroy call, and the panel can show again afterwards.
    VideoPanel* p = std::exchange(panel, nullptr);
    p->hooks_ = {};
    p->root_ = platform::kNoObject;
    if (p->active_->panel == p) p->active_->panel = nullptr;
}

LUDO_REGISTER_SCRIPT(VideoPanelScript)

}  // namespace services
