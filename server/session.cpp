// Session streams and their replay ring.
#include "server/session.h"

#include "services/wire/chat_messages.h"
#include "services/wire/room_messages.h"

namespace server {

Session::Session(std::string id, std::string secret, std::function<void(Session&)> queued)
    : id_(std::move(id)), secret_(std::move(secret)), queued_(std::move(queued)) {}

void Session::push(std::vector<uint8_t> frame) {
    if (closing) return;
    ringBytes_ += frame.size();
    ring_.push_back({++sent_, std::move(frame)});
    queued_(*this);
}

void Session::acknowledge(uint64_t seq) {
    while (!ring_.empty() && ring_.front().seq <= seq && ring_.front().seq <= written_) {
        ringBytes_ -= ring_.front().bytes.size();
        ring_.pop_front();
    }
    if (ring_.empty()) ring_.shrink_to_fit();
}

void Session::takeUnwritten(std::vector<uint8_t>& out) {
    if (written_ >= sent_) return;
    // The ring holds every frame after the last acknowledged one, so the first unwritten one is at
    // a known distance from its front.
    const uint64_t first = ring_.empty() ? sent_ + 1 : ring_.front().seq;
    for (std::size_t i = written_ + 1 - first; i < ring_.size(); ++i)
        out.insert(out.end(), ring_[i].bytes.begin(), ring_[i].bytes.end());
    written_ = sent_;
}

bool Session::rewind(uint64_t peerHas) {
    if (peerHas > sent_) return false;
    const uint64_t first = ring_.empty() ? sent_ + 1 : ring_.front().seq;
    if (peerHas + 1 < first) return false;
    written_ = peerHas;
    acknowledge(peerHas);
    return true;
}

void Session::deliver(services::RoomNotice notice) {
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
