// The lobby's room list as the network front sends it: the whole list when a client enters the
// lobby, then only what changed since the list it last got, at most once per interval, and never
// more than a byte cap in one notice (a longer list goes out in part, with a log line). Every lobby
// member of a scope gets the same lists, so each notice is made once and shared.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/rooms.h"
#include "server/burst_log.h"

namespace server {

class Session;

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
    void reset(Session& s);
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
