// ReplayController: the kept events in time, the dice checked throw by throw, and the controls.
#include "online/match/replay/replay_controller.h"

#include <algorithm>
#include <cstdio>

#include "online/lobby/game_manager.h"
#include "online/match/game_gui_controller.h"
#include "online/match/ludo_game_controller.h"
#include "online/match/match_dice.h"
#include "online/match/protocol/event_codes.h"
#include "online/match/replay/match_replay.h"
#include "online/match/replay/replay_room.h"
#include "platform/device.h"
#include "platform/time.h"

namespace {

// Plays a kept match in step with a clock of its own. Each update adds the frame's time to clock_,
// hands over the events whose time has come, from next_ onwards, and then redraws the controls. An
// event goes to the match dice first, then through the replay room to the scene's listeners, and a
// dice roll is afterwards checked against the revealed seed. Pause and speed only change paused_
// and speed_; applyClock turns them into the device's steps per frame, so it must run after every
// change to either.
std::string clockText(double seconds) {
    // Fractions are cut, not rounded, and a negative time counts as zero: 95.9 gives "1:35", -2
    // gives "0:00". Minutes are not carried into hours.
    const int s = static_cast<int>(std::max(0.0, seconds));
    char out[16];
    std::snprintf(out, sizeof out, "%d:%02d", s / 60, s % 60);
    return out;
}

}  // namespace

void ReplayController::describe(platform::ClassBuilder<ReplayController>& b) {
    b.field("controls", &ReplayController::controls);
    b.field("pauseIcon", &ReplayController::pauseIcon);
    b.field("playIcon", &ReplayController::playIcon);
    b.field("progressFill", &ReplayController::progressFill);
    b.field("timeText", &ReplayController::timeText);
    b.field("diceText", &ReplayController::diceText);
    b.op("TogglePause", &ReplayController::TogglePause);
    b.op("Speed1", &ReplayController::Speed1);
    b.op("Speed4", &ReplayController::Speed4);
    b.op("Speed16", &ReplayController::Speed16);
    b.op("CloseReplay", &ReplayController::CloseReplay);
}

void ReplayController::awake() {
    // The match scene seats the players as the kept match did.
    if (gui && MatchReplay::playing(device()))
        gui->SecondPlayerOnDiagonal = MatchReplay::of(device()).record().secondPlayerOnDiagonal;
}

void ReplayController::start() {
    applyClock();
    refresh();
}

void ReplayController::onDestroy() { MatchReplay::of(device()).leaveScene(device()); }

// Also true when no replay is in the scene, where there is nothing left to play.
bool ReplayController::done() const {
    MatchReplay& replay = MatchReplay::of(const_cast<ReplayController*>(this)->device());
    return !replay.inScene() || next_ >= replay.record().events.size();
}

// Choosing a speed also ends a pause, while TogglePause leaves speed_ alone, so a resumed replay
// runs on at the speed it had.
void ReplayController::setSpeed(int speed) {
    speed_ = speed;
    paused_ = false;
    applyClock();
    refresh();
}

void ReplayController::TogglePause() {
    paused_ = !paused_;
    applyClock();
    refresh();
}

void ReplayController::applyClock() {
    // Paused: frames of no time, so that the controls still answer a touch.
    const bool over = gui && gui->FinishWindowActive;
    // The finish window outranks both the pause and the speed: once it is open the scene runs at
    // one step a frame.
    device().time().stepsPerFrame = over ? 1 : paused_ ? 0 : speed_;
}

void ReplayController::CloseReplay() { MatchReplay::of(device()).finish(device()); }

void ReplayController::update() {
    MatchReplay& replay = MatchReplay::of(device());
    if (!replay.inScene()) return;
    const MatchRecord& record = replay.record();
    clock_ += device().time().deltaTime();
    // Events are stamped in milliseconds: at clock_ 2.5 an event at 2500 is due and one at 2501
    // waits.
    const auto nowMs = static_cast<int64_t>(clock_ * 1000);
    // At high speed several events can fall due in one frame; they are played in their kept order.
    while (next_ < record.events.size() && record.events[next_].atMs <= nowMs) {
        const RecordedEvent& e = record.events[next_];
        // Breaking out leaves next_ on this entry, so it is tried again next frame and whatever
        // follows it waits too.
        if (e.kind == RecordedEvent::Kind::FinishWindow) {
            // The match ended here on the device that kept it: once every event before it has
            // been played out (the player left the table after finishing, say).
            if (board && (board->heldEvents() > 0 || !board->atRest())) break;
            // The scene may have opened the window by itself while the events before were played;
            // it must not open twice.
            if (gui && !gui->FinishWindowActive) gui->ShowGameFinishWindow();
            ++next_;
            continue;
        }
        // Counted before it is played, so code that asks played() or done() during delivery finds
        // this event included.
        ++next_;
        play(e);
    }
    // The window can come from the scene or from the loop above, so it is looked for here. Hiding
    // the controls makes this run once, and applyClock then brings a replay at 16 back to 1.
    if (gui && gui->FinishWindowActive && controls && controls->activeSelf()) {
        controls->setActive(false);
        applyClock();
    }
    refresh();
}

// The order matters: the dice and the ready count are brought up to date before the listeners hear
// the event, as they may read both. Finish window entries are dealt with in update and do not come
// here.
void ReplayController::play(const RecordedEvent& e) {
    MatchReplay& replay = MatchReplay::of(device());
    const MatchRecord& record = replay.record();
    if (e.kind == RecordedEvent::Kind::Event) {
        const platform::RoomEvent event{e.code, e.content, e.actor};
        // What the room manager does with a room event before the scene hears it.
        MatchDice::of(device()).onEvent(device(), event);
        if (e.code == protocol::codeOf(EnumPhoton::ReadyToPlay) && e.actor != record.localActor)
            ++GameManager::of(device()).readyPlayersCount;
    }
    if (ReplayRoom* room = replay.room()) room->deliver(e);
    if (e.kind == RecordedEvent::Kind::Event && e.code == protocol::codeOf(EnumGame::DiceRoll)) checkDice();
}

void ReplayController::checkDice() {
    const MatchRecord& record = MatchReplay::of(device()).record();
    const MatchDice& dice = MatchDice::of(device());
    // The first fault stays: later throws are not checked, so the line keeps the verdict on the
    // throw check that failed.
    if (!dice.drawnByService() || record.revealedSeed.empty() || diceFault_) return;
    const rules::DiceCheck check = dice.checkSoFar(record.revealedSeed);
    if (check.verified) {
        // The check covers all throws so far, not just the newest, so the count is replaced rather
        // than raised by one.
        throwsChecked_ = static_cast<int>(dice.throws().size());
        return;
    }
    diceFault_ = true;
    diceLine_ = dice.verdictOf(device(), check);
}

void ReplayController::refresh() {
    MatchReplay& replay = MatchReplay::of(device());
    if (!replay.inScene()) return;
    const MatchRecord& record = replay.record();
    // The match is as long as the time stamp of its last event: 95500 ms gives 95.5 s. With no
    // events the length is 0 and the bar is shown full, which also avoids a division by zero.
    const double length = record.events.empty() ? 0 : static_cast<double>(record.events.back().atMs) / 1000;
    if (progressFill) progressFill->fillAmount = length > 0 ? static_cast<float>(std::min(1.0, clock_ / length)) : 1;
    // clock_ runs on after the last event, so it is held at the length here.
    if (timeText) timeText->text = clockText(std::min(clock_, length)) + " / " + clockText(length);
    if (pauseIcon) pauseIcon->setActive(!paused_);
    if (playIcon) playIcon->setActive(paused_);
    // Plates and labels share their index with kSpeeds. While paused none is lit, though speed_ is
    // kept.
    for (std::size_t i = 0; i < kSpeeds.size(); ++i) {
        const bool lit = !paused_ && speed_ == kSpeeds[i];
        if (speedPlates[i]) speedPlates[i]->color = lit ? plateLitColor : plateColor;
        if (speedLabels[i]) speedLabels[i]->color = lit ? labelLitColor : labelColor;
    }
    const MatchDice& dice = MatchDice::of(device());
    platform::Color colour = checkingColor;
    // A fault comes first and leaves diceLine_ as checkDice wrote it; the other cases write the
    // line anew on each refresh.
    if (diceFault_) {
        colour = faultColor;
    } else if (!dice.drawnByService()) {
        diceLine_ = "Dice thrown on the players' phones";
    } else if (record.revealedSeed.empty()) {
        diceLine_ = "The service has not revealed the dice";
    } else {
        diceLine_ =
            "Dice verified \u00b7 " + std::to_string(throwsChecked_) + (throwsChecked_ == 1 ? " throw" : " throws");
        colour = verifiedColor;
    }
    if (diceText) {
        diceText->text = diceLine_;
        diceText->color = colour;
    }
}

LUDO_REGISTER_SCRIPT(ReplayController)
