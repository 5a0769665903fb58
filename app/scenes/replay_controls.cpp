// The controls of a replay on the match scene: a "REPLAY" badge with the dice line where the
// prizes sit in a live match, and a bar at the foot of the screen with pause, the progress of the
// match and the three speeds, in place of the chat button.
#include <string>

#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/scenes/game_scene_parts.h"
#include "app/scenes/offline_scene_kit.h"
#include "online/match/game_gui_controller.h"
#include "online/match/replay/replay_controller.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace app::match {

using platform::SceneObject;
using platform::Vec3;

namespace {

constexpr float kBarY = 1852;  // the chat button's place, below the local seat
constexpr float kBarHeight = 120;
constexpr float kSpeedX[3] = {700, 830, 960};
constexpr platform::Vec2 kSpeedPlate{118, 92};

}  // namespace

void buildReplayControls(platform::Device& d, ReplayController& replay, GameGUIController& gui,
                         LudoGameController& board) {
    SceneObject& ui = gui.gameObject();
    SceneObject& holder = kit::object(d, "ReplayControls", &ui, {540, 960, 0}, {0, 0});
    replay.gui = &gui;
    replay.board = &board;
    replay.plateColor = platform::Color::rgb(0x3d3182);
    replay.plateLitColor = palette::kGold;
    replay.labelColor = palette::kTextLight;
    replay.labelLitColor = palette::kText;
    replay.checkingColor = palette::kTextMuted;
    replay.verifiedColor = palette::kGreen.light;
    replay.faultColor = palette::kRed.light;

    // Nothing is at stake in a replay, and nobody hears its chat.
    for (const char* live : {"PrizePill", "ChatButton"})
        if (SceneObject* o = ui.findChild(live)) o->setActive(false);

    // The badge: a red dot and "REPLAY", the dice line under it.
    SceneObject& badge = kit::picture(d, "ReplayBadge", &holder, {540, 62, 0}, {300, 76}, art::kPanelDark).gameObject();
    kit::picture(d, "ReplayBadgeDot", &badge, {430, 62, 0}, {26, 26}, art::kCircle, palette::kButtonRed);
    kit::label(d, "ReplayBadgeText", &badge, {555, 62, 0}, {200, 56}, "REPLAY", 40, palette::kTextLight);
    platform::Text& dice =
        kit::label(d, "ReplayDiceText", &holder, {540, 128, 0}, {820, 44}, "", kMinReadable, palette::kTextMuted);
    dice.oneLine = true;
    replay.diceText = &dice;

    // The bar: pause, progress and time, speeds.
    SceneObject& bar =
        kit::picture(d, "ReplayBar", &holder, {540, kBarY, 0}, {1040, kBarHeight}, art::kPanelDark).gameObject();
    replay.controls = &bar;
    SceneObject& pause =
        kit::picture(d, "TogglePause", &bar, {100, kBarY, 0}, {104, 104}, art::kCircle, palette::kGold).gameObject();
    pause.add<platform::Button>().addListener(replay, "TogglePause");
    SceneObject& bars = kit::object(d, "ReplayPauseIcon", &pause, {100, kBarY, 0}, {0, 0});
    for (float dx : {-15.0f, 15.0f})
        kit::picture(d, "ReplayPauseBar", &bars, {100 + dx, kBarY, 0}, {15, 44}, art::kRoundedWhite, palette::kText);
    replay.pauseIcon = &bars;
    SceneObject& play =
        kit::picture(d, "ReplayPlayIcon", &pause, {105, kBarY, 0}, {56, 56}, "icon_play", palette::kText).gameObject();
    play.setActive(false);
    replay.playIcon = &play;

    kit::picture(d, "ReplayTrack", &bar, {400, kBarY - 20, 0}, {400, 16}, art::kRoundedWhite,
                 platform::Color::rgb(0x4b3da0));
    platform::Image& fill =
        kit::picture(d, "ReplayProgress", &bar, {400, kBarY - 20, 0}, {400, 16}, art::kRoundedWhite, palette::kGold);
    fill.fillMethod = platform::FillMethod::Horizontal;
    fill.fillAmount = 0;
    replay.progressFill = &fill;
    platform::Text& time = kit::label(d, "ReplayTime", &bar, {400, kBarY + 24, 0}, {400, 46}, "0:00 / 0:00",
                                      kMinReadable, palette::kTextLight);
    time.oneLine = true;
    replay.timeText = &time;

    static const char* const kOps[3] = {"Speed1", "Speed4", "Speed16"};
    static const char* const kLabels[3] = {"1\u00d7", "4\u00d7", "16\u00d7"};
    for (int i = 0; i < 3; ++i) {
        platform::Image& plate =
            kit::picture(d, kOps[i], &bar, {kSpeedX[i], kBarY, 0}, kSpeedPlate, art::kRoundedWhite, replay.plateColor);
        plate.gameObject().add<platform::Button>().addListener(replay, kOps[i]);
        replay.speedPlates[i] = &plate;
        replay.speedLabels[i] = &kit::label(d, std::string(kOps[i]) + "Text", &plate.gameObject(),
                                            {kSpeedX[i], kBarY, 0}, {110, 60}, kLabels[i], 44, palette::kTextLight);
    }
}

}  // namespace app::match
