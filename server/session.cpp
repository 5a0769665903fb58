// Session streams and their replay ring.
#include "server/session.h"

#include "server/room_list_feed.h"
#include "services/wire/chat_messages.h"
#include "services/wire/room_messages.h"

namespace server {

// Encodes room and chat notices into frames and appends them to the replay ring, running the
// queued callback after each append so that it finds the frame already in the stream.
Session::Session(std::string id, std::string secret, std::function<void(Session&)> queued)
    : id_(std::move(id)), secret_(std::move(secret)), queued_(std::move(queued)) {}

void Session::push(std::span<const uint8_t> frame) {
    if (closing) return;
    stream_.push(frame);
    queued_(*this);
}

namespace {

// One encoding buffer per thread (a loop's): a notice is encoded here and copied into the stream.
std::vector<uint8_t>& scratch() {
    thread_local std::vector<uint8_t> bytes;
    bytes.clear();
    return bytes;
}

}  // namespace

void Session::deliver(services::RoomNotice notice) {
    using K = services::RoomNoticeKind;
    if (roomLists) {
        if (notice.kind == K::RoomList) {
            roomLists->listed(*this, std::move(notice.rooms));
            return;
        }
        // Into the lobby, or out of it: the next list goes whole, and what waited is not owed.
        if (notice.kind == K::JoinedLobby)
            roomLists->entered(*this);
        else if (notice.kind == K::LeftLobby || notice.kind == K::CreatedRoom || notice.kind == K::JoinedRoom ||
                 notice.kind == K::ConnectedToMaster || notice.kind == K::Disconnected)
            roomLists->reset(*this);
    }
    std::vector<uint8_t>& frame = scratch();
    if (!wire::appendRoomNotice(frame, notice)) {
        ++undeliverable;
        return;
    }
    push(frame);
}

void Session::deliverShared(const services::RoomNotice& notice) {
    // Lists and the lobby's comings and goings have their own path; the rest (a room's events, above
    // all) is encoded once for all its receivers.
    using K = services::RoomNoticeKind;
    if (roomLists && notice.kind != K::Event) return deliver(notice);
    if (notice.encoded.empty() && !wire::appendRoomNotice(notice.encoded, notice)) {
        ++undeliverable;
        return;
    }
    push(notice.encoded);
}

void Session::deliver(services::ChatNotice notice) {
    std::vector<uint8_t>& frame = scratch();
    if (!wire::appendChatNotice(frame, notice)) {
        ++undeliverable;
        return;
    }
    push(frame);
}

}  // namespace server
