// What the event loops of one server share: the loop that holds each session and each room (with
// what a random join needs to pick a room), and the session counts that the caps per remote address
// and in total hold across every loop. Touched when a session begins, moves or ends and when a room
// is made or changes, never for a room's events; one lock keeps it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "services/rooms/room_service.h"

namespace server {

class LoopDirectory {
public:
    // Counts a new session from `address` unless that would pass a cap; false with the counts now.
    bool openSession(const std::string& address, std::size_t maxTotal, std::size_t maxPerAddress, std::size_t& total,
                     std::size_t& fromAddress);
    void closeSession(const std::string& id, const std::string& address, const std::string& account);
    // The session `id` lives on `loop` from now on.
    void placeSession(const std::string& id, int loop);
    std::optional<int> loopOfSession(const std::string& id) const;
    std::size_t sessions() const;
    // Whether the session has its client's connection (without, it waits for a resume).
    void setAttached(const std::string& id, bool attached);
    // The session `id` signed in to `account` (leaving `previous`, when it had signed in before).
    // The sessions of the account beyond `cap` that are to end, with their loops: the oldest that
    // waits for a resume first, else the oldest.
    std::vector<std::pair<std::string, int>> signIn(const std::string& id, const std::string& previous,
                                                    const std::string& account, std::size_t cap);

    std::optional<int> loopOfRoom(const std::string& name) const;
    // The loop of the room a random join of `userId` in `scope` filtered by `expected` takes: the
    // oldest open, visible room with a free seat, without that user, whose properties match.
    std::optional<int> loopForRandomJoin(const std::string& scope, const std::string& userId,
                                         const platform::RoomProperties& expected) const;

    // The view of one loop's room service on the shared rooms.
    std::unique_ptr<services::RoomPlacement> placementFor(int loop);

private:
    struct Room {
        int loop = -1;
        uint64_t seq = 0;  // made earlier: lower
        services::RoomSummary summary;
        bool live = false;  // false: the name is claimed, the room not made yet
    };
    class Placement;

    mutable std::mutex mutex_;
    std::size_t sessions_ = 0;
    std::unordered_map<std::string, std::size_t> perAddress_;
    std::unordered_map<std::string, int> sessionLoops_;
    std::unordered_map<std::string, std::vector<std::string>> byAccount_;  // oldest sign-in first
    std::unordered_set<std::string> waiting_;                              // sessions without a connection
    std::map<std::string, Room> rooms_;
    uint64_t nextSeq_ = 1;
};

}  // namespace server
