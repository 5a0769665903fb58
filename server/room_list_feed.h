// The lobby's room list as the network front sends it: the whole list when a client enters the
// lobby, then only what changed since the list it last got, at most once per interval, and never
// more than a byte cap in one notice (a longer list goes out in part, with a log line). Every lobby
// member of a scope gets the same lists, so each notice is made once and shared. Where the rooms are
// shared by several loops or nodes, the list is the shared lobby's, and a change of it anywhere
// reaches this loop's lobby members at the next refresh.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/rooms.h"
#include "server/burst_log.h"

namespace server {

class Session;
class SharedLobby;

struct RoomListLimits {
    double seconds = 0;                // a lobby member hears of changes at most this often (0: at once)
    std::size_t byteCap = 512 * 1024;  // the most one list notice carries
};

class RoomListFeed {
public:
    using Log = std::function<void(const std::string&)>;
    using Clock = std::chrono::steady_clock;
    using List = std::shared_ptr<const std::vector<platform::RoomInfo>>;

    RoomListFeed(RoomListLimits limits, Log log);

    // The room service's list for `s` (the whole list of its scope).
    void listed(Session& s, List list, Clock::time_point now = Clock::now());
    // `s` entered or left the lobby: nothing held back is owed any more, the next list goes whole.
    void entered(Session& s);
    void reset(Session& s);
    // The lists come from `lobby` (every loop's rooms, and the other nodes'); `scopeOf` tells the
    // scope of a lobby member.
    void share(SharedLobby* lobby, std::function<std::string(Session&)> scopeOf);
    // Hands every lobby member of this loop the shared list when it changed since the last refresh.
    void refresh(const std::function<Session*(const std::string&)>& find, Clock::time_point now = Clock::now());
    // Sends the lists held back whose interval is over (the server's tick).
    void flush(const std::function<Session*(const std::string&)>& find, Clock::time_point now = Clock::now());
    void flushLogs(Clock::time_point now = Clock::now());

private:
    void send(Session& s, const List& list, Clock::time_point now);
    const std::vector<uint8_t>& whole(const List& list);
    // The changes from `from` to `to` as one frame: empty when nothing changed, none over the cap.
    const std::optional<std::vector<uint8_t>>& changes(const List& from, const List& to);

    RoomListLimits limits_;
    Log log_;
    BurstLog capped_;
    std::vector<std::string> waiting_;  // sessions with a list held back
    SharedLobby* lobby_ = nullptr;
    std::function<std::string(Session&)> scopeOf_;
    std::unordered_set<std::string> members_;  // in the lobby, with a shared lobby
    uint64_t refreshed_ = 0;                   // the shared lobby's version at the last refresh
    // The frames made lately; holding their lists keeps the addresses from being reused meanwhile.
    struct Whole {
        List list;
        std::vector<uint8_t> frame;
    };
    struct Changes {
        List from, to;
        std::optional<std::vector<uint8_t>> frame;
    };
    std::vector<Whole> wholes_;
    std::vector<Changes> changes_;
};

}  // namespace server
