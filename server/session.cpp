// Session streams and their replay ring.
#include "server/session.h"

#include "server/room_list_feed.h"
#include "services/wire/chat_messages.h"
#include "services/wire/room_messages.h"

namespace server {

Session::Session(std::string id, std::string secret, std::function<void(Session&)> queued)
    : id_(std::move(id)), secret_(std::move(secret)), queued_(std::move(queued)) {}

void Session::push(std::vector<uint8_t> frame) {
    if (closing) return;
    stream_.push(std::move(frame));
    queued_(*this);
}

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
    std::vector<uint8_t> frame;
    if (!wire::appendRoomNotice(frame, notice)) {
        ++undeliverable;
        return;
    }
    push(std::move(frame));
}

void Session::deliver(services::ChatNotice notice) {
    std::vector<uint8_t> frame;
    if (!wire::appendChatNotice(frame, notice)) {
        ++undeliverable;
        return;
    }
    push(std::move(frame));
}

}  // namespace server
