// The waiting room's seats, code area, start, cancel and share controls.
#include "online/lobby/control_avatars.h"

#include <algorithm>

#include "online/lobby/game_manager.h"
#include "online/lobby/match_maker.h"
#include "online/lobby/play_fab_manager.h"
#include "online/lobby/static_strings.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/device_services.h"
#include "platform/log.h"
#include "platform/rooms.h"
#include "platform/services.h"
#include "platform/share_sheet.h"
#include "platform/widgets.h"
#include "sharing/store_link.h"

namespace {

// The subject line of the code's text share names this game and its challenge.
constexpr const char* kShareTextSubject = "Can you beat me at Ludo?";
// The screen's animation: the greeting bubble's time on screen and the length of its "HideBubble"
// clip; the search time after which a quick game says it is taking long (bots come a little later).
constexpr float kBubbleSeconds = 3.0f;
// When the bubble has an animator it goes at about 3 + 0.4 = 3.4 seconds after reset(); without
// one it goes at 3 seconds.
constexpr float kBubbleHideSeconds = 0.4f;
constexpr float kLongSearchSeconds = 3.0f;

// The scene references are optional: a null one is skipped, so a layout without that element still
// works.
void show(platform::SceneObject* o, bool shown) {
    if (o) o->setActive(shown);
}

// Gives null for a slot outside the list. With three entries, -1 and 3 both yield null, which
// show() then ignores, so seat code can pass a slot on unchecked.
template <class T>
T* at(const std::vector<T*>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : nullptr;
}

}  // namespace

// The delayed calls in this class name their targets by string, and those strings are registered
// here as ops. Renaming one means changing it in both places.
void ControlAvatars::describe(platform::ClassBuilder<ControlAvatars>& b) {
    b.field("GameSceneLoaded", &ControlAvatars::GameSceneLoaded)
        .field("isFocus", &ControlAvatars::isFocus)
        .field("isProcessing", &ControlAvatars::isProcessing)
        .field("foundPlayer", &ControlAvatars::foundPlayer)
        .field("startButtonPrivate", &ControlAvatars::startButtonPrivate)
        .field("RoomIDText", &ControlAvatars::RoomIDText)
        .field("WaitingTitle", &ControlAvatars::WaitingTitle)
        .op("StartGamePrivate", &ControlAvatars::StartGamePrivate)
        .op("CancelWaitingForPlayer", &ControlAvatars::CancelWaitingForPlayer)
        .op("cancelMatching", &ControlAvatars::cancelMatching)
        .op("checkCancelMatching", &ControlAvatars::checkCancelMatching)
        .op("cancelGame", &ControlAvatars::cancelGame)
        .op("keepWaiting", &ControlAvatars::keepWaiting)
        .op("bubbleHidden", &ControlAvatars::bubbleHidden)
        .op("showLongTimeMessage", &ControlAvatars::showLongTimeMessage)
        .op("hideLongTimeMessage", &ControlAvatars::hideLongTimeMessage)
        .op("hideMessageBubble", &ControlAvatars::hideMessageBubble)
        .op("ShareCode", &ControlAvatars::ShareCode)
        .op("ShareText", &ControlAvatars::ShareText)
        .op("closeFailedWindow", &ControlAvatars::closeFailedWindow);
}

void ControlAvatars::awake() { GameManager::of(device()).controlAvatars = this; }
void ControlAvatars::start() { GameManager::of(device()).controlAvatars = this; }

// Clears the shared pointer only while it still names this object, so a newer waiting room that
// has already registered itself keeps its place.
void ControlAvatars::onDestroy() {
    auto& gm = GameManager::of(device());
    if (gm.controlAvatars == this) gm.controlAvatars = nullptr;
}

// True for the player who opened the private room, not for one who joined it. The game type and
// JoinedByID must be set before reset() runs, because reset() lays out the screen from this
// answer.
bool ControlAvatars::ownPrivateRoom() const {
    const auto& gm = GameManager::of(device());
    return gm.type == MyGameType::Private && !gm.JoinedByID;
}

void ControlAvatars::reset() {
    auto& gm = GameManager::of(device());
    const bool own = ownPrivateRoom();
    if (startButtonPrivate) {
        // The owner sees the button but cannot press it yet. StartGamePrivate() has no player
        // check of its own, so this lock is what holds back an early press.
        startButtonPrivate->interactable = false;
        startButtonPrivate->gameObject().setActive(own);
    }
    // The owner gets the long background timeout, which matters when sharing the code takes the
    // app out of the foreground. Other players get the ordinary one.
    if (auto* rooms = platform::onlineServices(device()).rooms)
        rooms->setBackgroundTimeout(own ? StaticStrings::photonDisconnectTimeoutLong()
                                        : StaticStrings::photonDisconnectTimeout());
    GameSceneLoaded = false;
    // A value left true by the previous room would make checkCancelMatching() and
    // showLongTimeMessage() return without doing anything.
    foundPlayer = false;
    const bool four = StaticStrings::isFourPlayerModeEnabled();
    // Any type but TwoPlayer needs 4 players when four-player mode is on and 2 when it is off.
    // PlayerJoined() compares its count with this number.
    gm.requiredPlayers = gm.type == MyGameType::TwoPlayer ? 2 : (four ? 4 : 2);
    // A private room shows its code to everyone in it (a friend who joined may pass it on too); the
    // code arrives when the room is created or joined.
    const bool priv = gm.type == MyGameType::Private;
    show(RoomIDObject, priv);
    // Replaces the previous room's code as well. Left in the label, that code would pass the test
    // in roomCode() and could be shared for the wrong room.
    if (priv && RoomIDText) RoomIDText->text = "Fetching...";
    if (WaitingTitle) WaitingTitle->text = priv ? "Private room" : "Finding players";
    show(waitingForHost, priv && !own);
    show(CancelButton, false);
    // Private rooms use CancelButton instead, which stays hidden until setCancelButton() is
    // called.
    show(cancelGameButton, gm.type != MyGameType::Private);
    show(FailedToJoinRoomWindow, false);
    for (int i = 0; i < 3; ++i) {
        // In a private room this picks the same seats as the size test below: only seat 0 for two
        // players, all three for four.
        show(at(InviteToJoinButtons, i), own && (four || i == 0));
        show(at(OppoAvatar, i), false);
        show(at(OppoName, i), false);
        // Seats beyond the room's size are not shown at all.
        show(at(OppoProgressBar, i), i == 0 || gm.requiredPlayers > 2);
        show(at(OppoSeat, i), i == 0 || gm.requiredPlayers > 2);
    }
    // A cancel the previous waiting room left pending must not close this one.
    cancelInvoke("checkCancelMatching");
    show(matchPlayersCanvas, true);
    if (matchPlayersCanvas)
        if (auto* strip = matchPlayersCanvas->getInChildren<MatchMaker>(true)) strip->restart();
    // The screen's own animation: a greeting bubble that goes after a moment, and for a quick game a
    // notice once the search has taken long (until someone or a bot takes a seat).
    show(cantPlayNowOppo, false);
    show(longTimeMessage, false);
    // Timers from an earlier reset() would otherwise act on this room. If reset() ran again after
    // 2 seconds, the first timer would hide the new bubble after only 1 more.
    cancelInvoke("showLongTimeMessage");
    cancelInvoke("hideMessageBubble");
    cancelInvoke("bubbleHidden");
    show(messageBubble, true);
    invoke("hideMessageBubble", kBubbleSeconds);
    if (gm.type != MyGameType::Private) invoke("showLongTimeMessage", kLongSearchSeconds);
}

void ControlAvatars::setCancelButton() { show(CancelButton, GameManager::of(device()).type == MyGameType::Private); }

// Writes both copies of the code: roomCode() reads the label when there is one and falls back to
// the stored id.
void ControlAvatars::updateRoomID(const std::string& code) {
    GameManager::of(device()).privateRoomID = code;
    if (RoomIDText) RoomIDText->text = code;
}

// The caller must have stored the opponent's id, name and avatar in the game manager first, since
// the seat is filled from there. An id not in that list fills no seat and triggers no start.
void ControlAvatars::PlayerJoined(int slot, const std::string& id) {
    auto& gm = GameManager::of(device());
    ++gm.currentPlayersCount;
    if (std::find(gm.opponentsIDs.begin(), gm.opponentsIDs.end(), id) == gm.opponentsIDs.end()) return;
    foundPlayer = true;
    hideLongTimeMessage();
    show(cantPlayNowOppo, false);
    if (playerJoin) playerJoin->play();
    show(at(InviteToJoinButtons, slot), false);
    show(at(OppoProgressBar, slot), false);
    show(at(OppoAvatar, slot), true);
    // The image lookup comes first, so the avatar array is read only for a slot the image list
    // holds. Without a picture the seat keeps the one it has.
    if (platform::Image* img = at(OppoAvatarImage, slot); img && gm.opponentsAvatars[slot])
        img->picture = gm.opponentsAvatars[slot];
    // Names came from another player: they are shown as text and never read as anything else.
    if (platform::SceneObject* label = at(OppoName, slot)) {
        label->setActive(true);
        if (auto* t = label->get<platform::Text>()) t->text = gm.opponentsNames[slot];
    }
    auto* rooms = platform::onlineServices(device()).rooms;
    PlayFabManager* m = gm.playfabManager;
    // Only the room's master client goes on from here; otherwise each device in the room would ask
    // for the start itself.
    if (!m || !rooms || !rooms->isMasterClient()) return;
    // With requiredPlayers at 4, counts of 2 and 3 wait for another player and 4 starts the match.
    if (gm.currentPlayersCount < gm.requiredPlayers)
        m->WaitForNewPlayer();
    else
        m->StartGame();
}

void ControlAvatars::PlayerDisconnected(int slot) {
    auto& gm = GameManager::of(device());
    if (playerLeft) playerLeft->play();
    --gm.currentPlayersCount;
    // The game manager's arrays are indexed directly and need this range check; the widget lists
    // below get theirs from at().
    if (slot >= 0 && slot < GameManager::opponentSlots) {
        gm.opponentsIDs[slot].clear();
        gm.opponentsNames[slot].clear();
        gm.opponentsAvatars[slot] = nullptr;
    }
    if (ownPrivateRoom()) show(at(InviteToJoinButtons, slot), true);
    show(at(OppoAvatar, slot), false);
    show(at(OppoName, slot), false);
    show(at(OppoProgressBar, slot), true);
    // A private room has no bots to take the seat: the player is told and chooses to wait or leave.
    if (gm.type == MyGameType::Private && !gm.gameSceneStarted && matchPlayersCanvas &&
        matchPlayersCanvas->activeSelf()) {
        const platform::RoomClient* rooms = platform::onlineServices(device()).rooms;
        const platform::RoomState* room = rooms ? rooms->currentRoom() : nullptr;
        // The notice appears only when the local player is alone. If a four-seat room loses one of
        // three players, two remain and nothing is shown. The player answers it with keepWaiting()
        // or cancelGame().
        if (!room || room->playerCount() <= 1) show(cantPlayNowOppo, true);
    }
}

// The reason goes to the log only; the window opens without it.
void ControlAvatars::ShowJoinFailed(const std::string& reason) {
    device().log().info("Join failed: " + reason);
    show(FailedToJoinRoomWindow, true);
}

// The waiting room closes along with the notice, since the join failed and there is nothing to
// wait for.
void ControlAvatars::closeFailedWindow() {
    show(FailedToJoinRoomWindow, false);
    show(matchPlayersCanvas, false);
}

void ControlAvatars::StartGamePrivate() {
    if (PlayFabManager* m = GameManager::of(device()).playfabManager) m->StartGame();
}

void ControlAvatars::CancelWaitingForPlayer() {
    // The room is left only if the client is in one, but the screen closes either way.
    if (auto* rooms = platform::onlineServices(device()).rooms; rooms && rooms->inRoom()) rooms->leaveRoom();
    show(matchPlayersCanvas, false);
}

// Cancelling takes two steps. Hiding the button prevents a second press, and the decision falls 3
// seconds later in checkCancelMatching(), so an opponent who arrives in between still gets the
// match.
void ControlAvatars::cancelMatching() {
    show(cancelGameButton, false);
    invoke("checkCancelMatching", 3);
}

void ControlAvatars::checkCancelMatching() {
    auto* rooms = platform::onlineServices(device()).rooms;
    const platform::RoomState* room = rooms ? rooms->currentRoom() : nullptr;
    // Both tests are needed: foundPlayer also covers a seated bot, which need not raise the room's
    // player count, while the count covers a player who is in the room but not seated yet.
    if (foundPlayer || (room && room->playerCount() > 1)) return;
    if (rooms && rooms->inRoom()) rooms->leaveRoom();
    show(matchPlayersCanvas, false);
    if (rooms) rooms->setBackgroundTimeout(StaticStrings::photonDisconnectTimeoutLong());
    if (PlayFabManager* m = GameManager::of(device()).playfabManager) m->imReady = false;
}

// Leaves at once, without the 3-second delay of cancelMatching().
void ControlAvatars::cancelGame() {
    show(cantPlayNowOppo, false);
    // The screen goes, and so does the room: a hidden waiting room must not start a match.
    if (auto* rooms = platform::onlineServices(device()).rooms; rooms && rooms->inRoom()) rooms->leaveRoom();
    cancelInvoke("showLongTimeMessage");
    show(longTimeMessage, false);
    show(matchPlayersCanvas, false);
    if (auto* rooms = platform::onlineServices(device()).rooms)
        rooms->setBackgroundTimeout(StaticStrings::photonDisconnectTimeoutLong());
}

void ControlAvatars::showLongTimeMessage() {
    // The timer may fire after a seat was taken or the screen was closed, so both are checked
    // again here.
    if (!foundPlayer && matchPlayersCanvas && matchPlayersCanvas->activeSelf()) show(longTimeMessage, true);
}

void ControlAvatars::keepWaiting() { show(cantPlayNowOppo, false); }

void ControlAvatars::hideLongTimeMessage() { show(longTimeMessage, false); }

void ControlAvatars::hideMessageBubble() {
    if (!messageBubble || !messageBubble->activeSelf()) return;
    auto* animator = messageBubble->get<platform::Animator>();
    if (!animator) {
        bubbleHidden();
        return;
    }
    animator->play("HideBubble");
    // The object is switched off only after the clip has had time to play; doing it now would cut
    // the animation short.
    invoke("bubbleHidden", kBubbleHideSeconds);
}

void ControlAvatars::bubbleHidden() { show(messageBubble, false); }

// Accepts exactly eight digits: "12345678" is returned as it is, while "Fetching..." gives "". The
// length test also rejects an empty label, for which all_of alone would be true.
std::string ControlAvatars::roomCode() const {
    const std::string code = RoomIDText ? RoomIDText->text : GameManager::of(device()).privateRoomID;
    // Until the room service has given the room its code the label says "Fetching...".
    const bool digits = std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
    return code.size() == 8 && digits ? code : std::string();
}

// Uses the label's text without the test in roomCode(); ShareCode() makes that test before it
// calls this.
std::string ControlAvatars::shareCodeText() const {
    const std::string code = RoomIDText ? RoomIDText->text : GameManager::of(device()).privateRoomID;
    return StaticStrings::SharePrivateLinkMessage() + " " + code + "\n\n" + StaticStrings::SharePrivateLinkMessage2() +
           " " + sharing::storeLink(device());
}

std::string ControlAvatars::shareTextMessage() const {
    return StaticStrings::SharePrivateLinkMessage() + " " + roomCode() + "\n\n" +
           StaticStrings::SharePrivateLinkMessage2() + "\n " + sharing::storeLink(device()) + " ";
}

void ControlAvatars::ShareCode() {
    if (roomCode().empty()) {
        device().log().info("Share skipped: the room has no code yet");
        return;
    }
    platform::ShareRequest request;
    request.text = shareCodeText();
    if (platform::ShareSheet* sheet = platform::shareSheet(device()))
        sheet->share(request);
    else
        device().log().warning("Share skipped: this device has no share sheet");
}

void ControlAvatars::ShareText() {
    if (isProcessing) return;
    if (roomCode().empty()) {
        device().log().info("Share skipped: the room has no code yet");
        return;
    }
    startRoutine(shareTextUntilFocus(shareTextMessage()));
}

// The message is taken by value because the routine lives on after ShareText() returns; a
// reference to the caller's temporary would dangle after the first wait.
platform::Routine ControlAvatars::shareTextUntilFocus(std::string message) {
    platform::ShareSheet* sheet = platform::shareSheet(device());
    if (!sheet) {
        device().log().warning("Share skipped: this device has no share sheet");
        co_return;
    }
    // Set only once a share sheet is known to exist. Set earlier, the early exit above would leave
    // it true and block later shares.
    isProcessing = true;
    platform::ShareRequest request;
    request.text = std::move(message);
    request.subject = kShareTextSubject;
    request.showChooser = true;  // with an empty chooser title
    sheet->share(request);
    // isFocus may still be true right after share(), so one frame passes before it is tested. If
    // focus was never lost, the routine ends there.
    co_await platform::WaitFrame{};
    while (!isFocus) co_await platform::WaitFrame{};
    isProcessing = false;
}

void ControlAvatars::onApplicationFocus(bool focused) {
    isFocus = focused;
    // Regaining focus also releases the share lock, independently of the routine's own wait.
    if (focused) isProcessing = false;
}

void ControlAvatars::onApplicationPause(bool paused) {
    // Runs on pause and on resume. On pause it pushes out queued commands before the system may
    // suspend the app.
    if (auto* rooms = platform::onlineServices(device()).rooms) rooms->sendOutgoingCommands();
    device().log().info(paused ? "Application pause" : "Application resume");
}

LUDO_REGISTER_SCRIPT(ControlAvatars)
