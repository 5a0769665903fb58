// PlayAgainButton: leaves through the finish window with GameManager's playAgain set.
#include "online/match/play_again_button.h"

#include <vector>

#include "online/lobby/game_manager.h"
#include "online/match/game_gui_controller.h"
#include "online/match/replay/match_recorder.h"
#include "online/match/replay/match_replay.h"
#include "platform/rooms.h"
#include "platform/services.h"

// Settles the finish window's button row once, in start, and handles the press that asks for
// another game. The start step first hides what cannot be offered, then moves the buttons still
// active to close the gap, so the hiding must come before the layout. PlayAgain hands the wish
// over through the shared GameManager and leaves by way of gui.
void PlayAgainButton::describe(platform::ClassBuilder<PlayAgainButton>& b) {
    b.field("menuButton", &PlayAgainButton::menuButton).op("PlayAgain", &PlayAgainButton::PlayAgain);
}

void PlayAgainButton::start() {
    platform::Device& d = device();
    const bool replay = MatchReplay::playing(d);
    if (GameManager::of(d).type == MyGameType::Private || replay) gameObject().setActive(false);
    if (watchButton && !replay) {
        const auto& kept = MatchRecorder::of(d).lastKept();
        platform::RoomClient* rooms = platform::onlineServices(d).rooms;
        const platform::RoomState* room = rooms ? rooms->currentRoom() : nullptr;
        // The last kept recording may come from an earlier room, so it counts only when its room
        // name matches the current one.
        if (!kept || !room || kept->room != room->name) watchButton->setActive(false);
    }
    // The buttons still offered share the row's places: the outer two, or the middle one alone.
    std::vector<platform::SceneObject*> shown;
    for (platform::SceneObject* b : {&gameObject(), watchButton, menuButton})
        if (b && b->activeSelf()) shown.push_back(b);
    std::vector<platform::SceneObject*> all;
    for (platform::SceneObject* b : {&gameObject(), watchButton, menuButton})
        if (b) all.push_back(b);
    // With nothing hidden the scene's own layout stays, and a lone button has no second place to
    // measure between.
    if (shown.size() == all.size() || all.size() < 2) return;
    const float left = all.front()->localPosition().x, right = all.back()->localPosition().x;
    const float mid = (left + right) / 2;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        platform::Vec3 at = shown[i]->localPosition();
        const float inset = (right - left) / 8;  // two buttons: a little inside the outer places
        // With outer places at -200 and 200, inset is 50: two buttons go to -150 and 150, a single
        // one to 0.
        at.x = shown.size() == 1 ? mid : i == 0 ? left + inset : right - inset;
        shown[i]->setLocalPosition(at);
    }
}

void PlayAgainButton::PlayAgain() {
    auto& gm = GameManager::of(device());
    if (gm.type == MyGameType::Private || !gui) return;
    gm.playAgain = true;
    gui->LeaveGame(true);
}

LUDO_REGISTER_SCRIPT(PlayAgainButton)
