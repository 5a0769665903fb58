// MatchRecorder: what the device hears and sends during a match, with the time since its start.
#include "online/match/replay/match_recorder.h"

#include "online/lobby/game_manager.h"
#include "online/match/game_gui_controller.h"
#include "online/match/match_dice.h"
#include "online/match/match_rules.h"
#include "online/match/protocol/event_codes.h"
#include "online/match/replay/replay_store.h"
#include "platform/device.h"
#include "platform/device_services.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/time.h"
#include "rules/fair_dice.h"
#include "rules/match_codes.h"

namespace {

// What a replay plays: the match's own events, the dice's seeds and reveal, readiness, chat, and
// the service's word on players away and on the turns it passed for them. Not kept: the requests
// and answers of a single device's throw, the service's checks and refusals, friend requests (a
// replay asks nobody to be a friend) and the lobby's events.
bool kept(uint8_t code) {
    using protocol::codeOf;
    return protocol::isBoardEvent(code) || code == codeOf(EnumPhoton::NextPlayerTurn) ||
           code == codeOf(EnumPhoton::SendChatMessage) || code == codeOf(EnumPhoton::SendChatEmojiMessage) ||
           code == codeOf(EnumPhoton::FinishedGame) || code == codeOf(EnumPhoton::ReadyToPlay) ||
           code == codeOf(EnumPhoton::DiceSeed) || code == codeOf(EnumPhoton::DiceReveal) ||
           code == rules::codes::PlayerAway || code == rules::codes::PlayerBack || code == rules::codes::TurnPassed;
}

std::string colourName(online::SeatColour c) {
    switch (c) {
        case online::SeatColour::Red:
            return "Red";
        case online::SeatColour::Blue:
            return "Blue";
        case online::SeatColour::Yellow:
            return "Yellow";
        default:
            return "Green";
    }
}

// The events the board holds until their turn: kept when applied, in the order applied.
bool heldForTheirTurn(uint8_t code) {
    using protocol::codeOf;
    return protocol::isBoardEvent(code) || code == codeOf(EnumPhoton::NextPlayerTurn) ||
           code == codeOf(EnumPhoton::FinishedGame) || code == rules::codes::TurnPassed;
}

}  // namespace

MatchRecorder& MatchRecorder::of(platform::Device& device) { return device.global<MatchRecorder>(); }

void MatchRecorder::follow(platform::Device& device) {
    platform::RoomClient* rooms = platform::onlineServices(device).rooms;
    const platform::RoomState* room = rooms ? rooms->currentRoom() : nullptr;
    const std::string name = room ? room->name : std::string();
    if (name == room_) return;
    room_ = name;
    early_.clear();
    recording_ = false;
}

void MatchRecorder::begin(platform::Device& device, const GameGUIController& gui, bool fromLog) {
    follow(device);
    platform::RoomClient* rooms = platform::onlineServices(device).rooms;
    const platform::RoomState* room = rooms ? rooms->currentRoom() : nullptr;
    if (!room) return;  // nothing to record outside a room
    auto& gm = GameManager::of(device);
    MatchRecord r;
    r.matchId = rules::randomSeedHex(6);
    r.playedAt = device.services().localTimeMicros();
    r.room = room->name;
    r.localId = gui.myId;
    r.localActor = rooms->localActorNumber();
    r.mode = static_cast<int>(gm.mode);
    r.type = static_cast<int>(gm.type);
    r.stake = gm.payoutCoins;
    r.requiredPlayers = gm.requiredPlayers;
    r.firstPlayer = gui.currentPlayerIndex;
    r.playerTime = gm.playerTime;
    r.secondPlayerOnDiagonal = gui.SecondPlayerOnDiagonal;
    if (const auto it = room->customProperties.find("bt"); it != room->customProperties.end())
        if (const auto* text = std::get_if<std::string>(&it->second)) r.botScript = *text;
    if (const auto it = room->customProperties.find("dh"); it != room->customProperties.end())
        if (const auto* text = std::get_if<std::string>(&it->second)) r.diceCommitment = *text;
    r.ownSeed = MatchDice::of(device).ownSeed();
    const online::BoardColouring colours = online::boardColouring(
        online::colouringRowFor(gui.myIndex, static_cast<int>(gui.playerObjects.size()), gui.SecondPlayerOnDiagonal));
    for (int i = 0; i < static_cast<int>(gui.playerObjects.size()); ++i) {
        const PlayerObject& p = *gui.playerObjects[i];
        RecordedPlayer rp;
        rp.id = p.id;
        rp.name = p.name;
        for (const auto& inRoom : room->players)
            if (inRoom.name == p.id) {
                rp.actor = inRoom.actorNumber;
                rp.inRoomAtStart = true;
            }
        // Who has left since is in the log, where it left; its actor too, from its events.
        if (fromLog && !p.isBot) rp.inRoomAtStart = true;
        const int seat = gui.seatOf(i);
        if (seat >= 0 && seat < 4) rp.colour = colourName(colours.seat[seat]);
        r.players.push_back(std::move(rp));
    }
    r.events = fromLog ? std::vector<RecordedEvent>() : std::move(early_);
    early_.clear();
    record_ = std::move(r);
    recording_ = true;
    startedAt_ = device.time().time();
}

void MatchRecorder::logged(platform::Device& device, const platform::RoomEvent& event, const std::string& sender) {
    if (!recording_) return;
    for (RecordedPlayer& p : record_.players)
        if (p.id == sender && p.actor == 0) p.actor = event.senderActor;
    using protocol::codeOf;
    const bool own = sender == record_.localId;
    if (event.code == codeOf(EnumPhoton::DiceSeed) && own) {
        if (const auto* seed = std::get_if<std::string>(&event.content)) record_.ownSeed = *seed;
        return;
    }
    if (event.code == codeOf(EnumPhoton::ReadyToPlay) && own) return;  // a replay makes its own
    if (event.code == codeOf(EnumPhoton::DiceSeed) || event.code == codeOf(EnumPhoton::ReadyToPlay) ||
        event.code == codeOf(EnumPhoton::DiceReveal))
        heard(device, event);
}

void MatchRecorder::add(platform::Device& device, RecordedEvent e) {
    if (!recording_) return;
    if (record_.events.size() >= MatchRecord::kMaxEvents) {
        device.log().warning("The match's replay is full: it ends here");
        recording_ = false;
        return;
    }
    e.atMs = static_cast<int64_t>((device.time().time() - startedAt_) * 1000 + 0.5);
    record_.events.push_back(std::move(e));
}

void MatchRecorder::heard(platform::Device& device, const platform::RoomEvent& event) {
    follow(device);
    if (!kept(event.code)) return;
    if (event.code == protocol::codeOf(EnumPhoton::DiceReveal)) {
        if (event.senderActor != rules::codes::ServiceActor) return;
        const auto* seed = std::get_if<std::string>(&event.content);
        if (!seed) return;
        // The reveal may come after the match is over here: the replay kept then is written again.
        if (recording_) record_.revealedSeed = *seed;
        if (!recording_ && kept_ && kept_->room == room_ && kept_->revealedSeed.empty()) {
            kept_->revealedSeed = *seed;
            // Played at the replay's end, where the device saw it (after its finish window).
            RecordedEvent e;
            e.code = event.code;
            e.content = event.content;
            e.actor = event.senderActor;
            e.atMs = kept_->events.empty() ? 0 : kept_->events.back().atMs;
            kept_->events.push_back(std::move(e));
            save(device, *kept_);
        }
    }
    if (heldForTheirTurn(event.code)) return;
    RecordedEvent e;
    e.code = event.code;
    e.content = event.content;
    e.actor = event.senderActor;
    if (!recording_) {
        // The others' seeds and readiness may come before this device's match scene starts.
        if ((event.code == protocol::codeOf(EnumPhoton::DiceSeed) ||
             event.code == protocol::codeOf(EnumPhoton::ReadyToPlay)) &&
            early_.size() < 64)
            early_.push_back(std::move(e));
        return;
    }
    add(device, std::move(e));
}

void MatchRecorder::applied(platform::Device& device, const platform::RoomEvent& event) {
    if (!recording_ || !kept(event.code)) return;
    RecordedEvent e;
    e.code = event.code;
    e.content = event.content;
    e.actor = event.senderActor;
    add(device, std::move(e));
}

void MatchRecorder::sent(platform::Device& device, uint8_t code, const platform::EventContent& content) {
    if (!recording_ || !kept(code)) return;
    // The device's own seed and readiness are part of the record's head; a replay makes its own.
    if (code == protocol::codeOf(EnumPhoton::DiceSeed) || code == protocol::codeOf(EnumPhoton::ReadyToPlay)) return;
    RecordedEvent e;
    e.code = code;
    e.content = content;
    e.actor = record_.localActor;
    add(device, std::move(e));
}

void MatchRecorder::departed(platform::Device& device, const std::string& playerId) {
    RecordedEvent e;
    e.kind = RecordedEvent::Kind::Departure;
    e.playerId = playerId;
    add(device, std::move(e));
}

void MatchRecorder::finishWindowOpened(platform::Device& device) {
    if (!recording_) return;
    RecordedEvent e;
    e.kind = RecordedEvent::Kind::FinishWindow;
    add(device, std::move(e));
    recording_ = false;
    kept_ = record_;
    save(device, *kept_);
}

void MatchRecorder::leftMatch(platform::Device& device) {
    if (!recording_) return;
    recording_ = false;
    kept_ = record_;
    save(device, *kept_);
}

void MatchRecorder::save(platform::Device& device, const MatchRecord& record) {
    const std::string& folder = device.services().dataFolder();
    if (folder.empty()) return;  // a device that keeps nothing on disk
    std::string error;
    // Kept quietly: the match id is new each time, and traces of whole matches must repeat.
    if (!ReplayStore(folder).keep(record, error))
        device.log().warning("The replay of match " + record.matchId + " could not be kept: " + error);
}
