// The sequenced side of a session, at either end: frames numbered in sending order and kept until
// the peer acknowledges them, so that after a new socket everything the peer lacks goes out again,
// once and in order. Sequence numbers are implicit: the n-th sequenced frame of a session is n.
//
// The frames held lie end to end in one buffer (a frame costs its bytes and one offset, not an
// allocation of its own), so that what is owed to the socket is one contiguous copy, and a ring with
// nothing unacknowledged holds no memory at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace wire {

class ReplayRing {
public:
    // Appends one encoded frame; returns its sequence number.
    uint64_t push(std::span<const uint8_t> frame);
    // The peer has every frame up to `seq`: they leave the ring (those handed to the socket).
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
    std::size_t bytes() const { return bytes_.size() - start_; }
    std::size_t frames() const { return ends_.size() - head_; }

private:
    // Sequence number of the oldest frame held (sent_ + 1 when none is).
    uint64_t first() const { return sent_ + 1 - frames(); }
    // Where the frame `seq` (held) begins in `bytes_`.
    std::size_t offsetOf(uint64_t seq) const;

    std::vector<uint8_t> bytes_;  // the frames held, from `start_` on
    std::size_t start_ = 0;
    std::vector<std::size_t> ends_;  // where each frame held ends in `bytes_`, from `head_` on
    std::size_t head_ = 0;
    uint64_t sent_ = 0;
    uint64_t written_ = 0;
};

}  // namespace wire
