/*
 * Turns room lists into frames for lobby sessions and decides when they go out. A list comes in
 * through listed, directly or from refresh once the shared lobby's version has moved. It is sent
 * at once or parked in the session's lobby view, where a newer list replaces it until flush finds
 * the interval over. The view also keeps the list last sent, the base of the next difference.
 * Frames are cached by the address of their lists, so sessions given the same list object share
 * one encoding.
 */
#include "server/room_list_feed.h"

#include <algorithm>

#include "server/session.h"
#include "server/shared_lobby.h"
#include "services/rooms/room_list_changes.h"
#include "services/rooms/room_notice.h"
#include "services/wire/frame.h"
#include "services/wire/room_messages.h"

namespace server {

namespace {

constexpr std::size_t kKeptFrames = 16;

// The frame of a list notice; false when it is over `cap` (or over what a frame carries).
bool encode(services::RoomNoticeKind kind, std::vector<platform::RoomInfo> rooms, std::vector<std::string> removed,
            std::size_t cap, std::vector<uint8_t>& out) {
    services::RoomNotice n;
    n.kind = kind;
    n.rooms = std::make_shared<const std::vector<platform::RoomInfo>>(std::move(rooms));
    n.removed = std::move(removed);
    out.clear();
    // The cap leaves the frame header out. On false, out may still hold a frame too long to send.
    return wire::appendRoomNotice(out, n) && out.size() <= cap + wire::kHeaderSize;
}

template <typename T>
void keep(std::vector<T>& cache, T entry) {
    // The oldest entry makes room, which shifts the others: a reference returned by whole or
    // changes holds only until the next keep on that cache.
    if (cache.size() >= kKeptFrames) cache.erase(cache.begin());
    cache.push_back(std::move(entry));
}

}  // namespace

RoomListFeed::RoomListFeed(RoomListLimits limits, Log log) : limits_(limits), log_(std::move(log)) {}

void RoomListFeed::listed(Session& s, List list, Clock::time_point now) {
    // With a shared lobby the argument is ignored, which is why refresh can pass a null list.
    if (lobby_) list = lobby_->list(scopeOf_(s));
    if (!list) return;
    const bool due =
        limits_.seconds <= 0 || std::chrono::duration<double>(now - s.lobby.sentAt).count() >= limits_.seconds;
    if (!s.lobby.sent || due) {
        send(s, list, now);
        return;
    }
    // The id is queued only when nothing is parked yet; a leftover duplicate is harmless, as flush
    // drops an id with nothing parked.
    if (!s.lobby.latest) waiting_.push_back(s.id());
    s.lobby.latest = std::move(list);
}

void RoomListFeed::entered(Session& s) {
    // Resetting first keeps the lobby's member count balanced when a session enters twice.
    reset(s);
    if (lobby_ && members_.insert(s.id()).second) lobby_->memberCame();
}

void RoomListFeed::reset(Session& s) {
    s.lobby = LobbyView{};
    if (lobby_ && members_.erase(s.id())) lobby_->memberLeft();
}

void RoomListFeed::share(SharedLobby* lobby, std::function<std::string(Session&)> scopeOf) {
    lobby_ = lobby;
    scopeOf_ = std::move(scopeOf);
}

void RoomListFeed::refresh(const std::function<Session*(const std::string&)>& find, Clock::time_point now) {
    if (!lobby_ || lobby_->version() == refreshed_) return;
    // Noted before the lists are read, so a change made during the walk triggers another refresh.
    refreshed_ = lobby_->version();
    std::erase_if(members_, [&](const std::string& id) {
        Session* s = find(id);
        if (!s) {
            lobby_->memberLeft();
            return true;
        }
        listed(*s, nullptr, now);
        return false;
    });
}

void RoomListFeed::flush(const std::function<Session*(const std::string&)>& find, Clock::time_point now) {
    std::erase_if(waiting_, [&](const std::string& id) {
        Session* s = find(id);
        if (!s || !s->lobby.latest) return true;
        if (std::chrono::duration<double>(now - s->lobby.sentAt).count() < limits_.seconds) return false;
        send(*s, s->lobby.latest, now);
        return true;
    });
}

void RoomListFeed::send(Session& s, const List& list, Clock::time_point now) {
    if (s.lobby.sent) {
        if (const auto& frame = changes(s.lobby.sent, list)) {
            if (!frame->empty()) s.push(*frame);
        } else {
            s.push(whole(list));
        }
    } else {
        s.push(whole(list));
    }
    // Must come before the next line: from flush, list is a reference to s.lobby.latest itself.
    s.lobby.sent = list;
    s.lobby.latest.reset();
    s.lobby.sentAt = now;
}

const std::vector<uint8_t>& RoomListFeed::whole(const List& list) {
    for (const auto& w : wholes_)
        if (w.list == list) return w.frame;
    Whole w{list, {}};
    using K = services::RoomNoticeKind;
    if (!encode(K::RoomList, *list, {}, limits_.byteCap, w.frame)) {
        // The longest start of the list that fits.
        std::size_t fits = 0, over = list->size();
        // Bisects between a length that fits and one that does not: with 5 rooms of which 3 fit,
        // it tries 2, 3 and 4, and ends with fits at 3.
        while (over - fits > 1) {
            const std::size_t mid = fits + (over - fits) / 2;
            std::vector<uint8_t> probe;
            if (encode(K::RoomList, {list->begin(), list->begin() + long(mid)}, {}, limits_.byteCap, probe))
                fits = mid;
            else
                over = mid;
        }
        encode(K::RoomList, {list->begin(), list->begin() + long(fits)}, {}, limits_.byteCap, w.frame);
        capped_.note(log_, "the room list of " + std::to_string(list->size()) + " rooms is over the cap of " +
                               std::to_string(limits_.byteCap) + " bytes a notice: its first " + std::to_string(fits) +
                               " rooms went out");
    }
    keep(wholes_, std::move(w));
    return wholes_.back().frame;
}

const std::optional<std::vector<uint8_t>>& RoomListFeed::changes(const List& from, const List& to) {
    for (const auto& c : changes_)
        if (c.from == from && c.to == to) return c.frame;
    Changes c{from, to, std::vector<uint8_t>{}};
    services::RoomListChanges d = services::roomListChanges(*from, *to);
    if (!d.empty() && !encode(services::RoomNoticeKind::RoomListChanges, std::move(d.changed), std::move(d.removed),
                              limits_.byteCap, *c.frame))
        c.frame.reset();
    // A frame over the cap is cached as none, so the failed encoding is not repeated for the same
    // pair.
    keep(changes_, std::move(c));
    return changes_.back().frame;
}

void RoomListFeed::flushLogs(Clock::time_point now) { capped_.flush(log_, now); }

}  // namespace server
