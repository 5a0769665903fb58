// The sequenced side of a session, at either end: frames numbered in sending order and kept until
// the peer acknowledges them, so that after a new socket everything the peer lacks goes out again,
// once and in order. Sequence numbers are implicit: the n-th sequenced frame of a session is n.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace wire {

class ReplayRing {
public:
    // Appends one encoded frame; returns its sequence number.
    uint64_t push(std::vector<uint8_t> frame);
    // The peer has every frame up to `seq`: they leave the ring.
    void acknowledge(uint64_t seq);
    // Appends the frames not yet handed to the socket, in order, and marks them handed.
    void takeUnwritten(std::vector<uint8_t>& out);
    bool hasUnwritten() const { return written_ < sent_; }
    // A new socket: everything after `peerHas` goes out again. False when the peer claims frames
    // never sent, or wants frames the ring no longer holds.
    bool rewind(uint64_t peerHas);
    void clear();
    // An empty ring whose next frame is number `seq` + 1: a session taken up from another server,
    // whose peer has its first `seq` frames already.
    void startAt(uint64_t seq) {
        clear();
        sent_ = written_ = seq;
    }

    uint64_t sent() const { return sent_; }
    std::size_t bytes() const { return bytes_; }
    std::size_t frames() const { return ring_.size(); }

private:
    struct Entry {
        uint64_t seq;
        std::vector<uint8_t> bytes;
    };
    std::deque<Entry> ring_;
    std::size_t bytes_ = 0;
    uint64_t sent_ = 0;
    uint64_t written_ = 0;
};

}  // namespace wire
