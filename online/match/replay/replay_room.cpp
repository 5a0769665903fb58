// ReplayRoom: the kept room, its players as they were at the match's start, and delivery to listeners.
#include "online/match/replay/replay_room.h"

#include <algorithm>

// Rebuilds the room of a kept match from its record, closed and hidden, and passes the kept events
// on to the scene's listeners. deliver is the way in for events: a departure first changes the
// player list, so a listener that looks at currentRoom() no longer finds the leaver. Listeners are
// plain pointers that the room does not own.
ReplayRoom::ReplayRoom(const MatchRecord& record) : userId_(record.localId), localActor_(record.localActor) {
    room_.name = record.room;
    room_.maxPlayers = static_cast<int>(record.players.size());
    room_.isOpen = false;
    room_.isVisible = false;
    if (!record.botScript.empty()) room_.customProperties["bt"] = record.botScript;
    if (!record.diceCommitment.empty()) room_.customProperties["dh"] = record.diceCommitment;
    room_.customProperties["fp"] = record.firstPlayer;
    // maxPlayers counts every recorded player, but only those present at the start are seated:
    // four recorded with one absent gives a room for four holding three.
    for (const auto& p : record.players)
        if (p.inRoomAtStart) room_.players.push_back({p.actor, p.id});
    // Sorted so that the front player has the lowest actor number, which is taken as the master
    // below.
    std::sort(
        room_.players.begin(), room_.players.end(),
        [](const platform::RoomPlayer& a, const platform::RoomPlayer& b) { return a.actorNumber < b.actorNumber; });
    room_.masterActorNumber = room_.players.empty() ? 0 : room_.players.front().actorNumber;
}

void ReplayRoom::addListener(platform::RoomListener* listener) {
    // Null is ignored, and adding a listener twice still gets it each event once.
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void ReplayRoom::removeListener(platform::RoomListener* listener) { std::erase(listeners_, listener); }

void ReplayRoom::deliver(const RecordedEvent& e) {
    platform::RoomPlayer leaver;
    if (e.kind == RecordedEvent::Kind::Departure) {
        // A room player's name holds the recorded player id, as the constructor filled it.
        const auto it = std::find_if(room_.players.begin(), room_.players.end(),
                                     [&](const platform::RoomPlayer& p) { return p.name == e.playerId; });
        if (it == room_.players.end()) return;  // not in the room (any more)
        // Copied before the erase, which makes the iterator invalid; the listeners still need the
        // leaver.
        leaver = *it;
        room_.players.erase(it);
    } else if (e.kind != RecordedEvent::Kind::Event) {
        return;
    }
    // A listener may go (or come) while one is told: each one still listening is told once.
    const std::vector<platform::RoomListener*> now = listeners_;
    for (platform::RoomListener* l : now) {
        // One removed during this round may already be destroyed, so its pointer must not be used.
        // One added meanwhile hears the next event first.
        if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) continue;
        if (e.kind == RecordedEvent::Kind::Departure)
            l->onPlayerLeftRoom(leaver);
        else
            l->onEvent({e.code, e.content, e.actor});
    }
}
