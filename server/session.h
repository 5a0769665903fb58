// One client's session on the server: its room and chat connections, and the sequenced stream of
// frames it is owed, kept in a bounded replay ring until the client acknowledges them, so that a
// client that comes back after a short drop misses nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "services/chat/chat_service.h"
#include "services/rooms/room_notice.h"
#include "services/rooms/room_service.h"

namespace server {

class Session : public services::RoomSink, public services::ChatSink {
public:
    // `queued` runs whenever a frame joins the stream (the server schedules a write).
    Session(std::string id, std::string secret, std::function<void(Session&)> queued);

    const std::string& id() const { return id_; }
    const std::string& secret() const { return secret_; }

    // Appends one sequenced frame (already encoded) to the stream.
    void push(std::vector<uint8_t> frame);
    // The client has every frame up to `seq`: they leave the ring.
    void acknowledge(uint64_t seq);
    // Appends the frames not yet handed to the socket, in order, and marks them handed.
    void takeUnwritten(std::vector<uint8_t>& out);
    bool hasUnwritten() const { return written_ < sent_; }
    // A new socket: everything after `peerHas` goes out again. False when the peer claims frames
    // never sent, or wants frames the ring no longer holds.
    bool rewind(uint64_t peerHas);

    uint64_t sent() const { return sent_; }
    std::size_t ringBytes() const { return ringBytes_; }
    std::size_t ringFrames() const { return ring_.size(); }

    void deliver(services::RoomNotice notice) override;
    void deliver(services::ChatNotice notice) override;

    services::ConnectionId roomConnection = 0;
    services::ChatConnectionId chatConnection = 0;
    uint64_t received = 0;  // sequenced frames of the client handled
    bool appPaused = false;
    float backgroundTimeout = 60.0f;
    double detachedFor = 0;  // seconds without a socket
    bool closing = false;    // no more frames: the session is being taken down
    uint64_t undeliverable = 0;

private:
    struct Entry {
        uint64_t seq;
        std::vector<uint8_t> bytes;
    };
    std::string id_;
    std::string secret_;
    std::function<void(Session&)> queued_;
    std::deque<Entry> ring_;
    std::size_t ringBytes_ = 0;
    uint64_t sent_ = 0;
    uint64_t written_ = 0;
};

}  // namespace server
