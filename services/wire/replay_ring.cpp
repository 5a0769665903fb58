// The replay ring of a session's sequenced frames.
#include "services/wire/replay_ring.h"

namespace wire {

uint64_t ReplayRing::push(std::span<const uint8_t> frame) {
    bytes_.insert(bytes_.end(), frame.begin(), frame.end());
    ends_.push_back(bytes_.size());
    return ++sent_;
}

std::size_t ReplayRing::offsetOf(uint64_t seq) const {
    const std::size_t i = head_ + static_cast<std::size_t>(seq - first());
    return i == head_ ? start_ : ends_[i - 1];
}

void ReplayRing::acknowledge(uint64_t seq) {
    // Only frames handed to the socket leave: the others are still owed to it.
    const uint64_t upTo = seq < written_ ? seq : written_;
    if (frames() == 0 || upTo < first()) return;
    const std::size_t gone = static_cast<std::size_t>(upTo - first() + 1);
    head_ += gone;
    start_ = ends_[head_ - 1];
    if (head_ == ends_.size()) {
        // Nothing left to replay: an idle session keeps no buffer.
        std::vector<uint8_t>().swap(bytes_);
        std::vector<std::size_t>().swap(ends_);
        start_ = head_ = 0;
        return;
    }
    // The acknowledged front leaves once it is the larger part, so that each byte moves about once.
    if (start_ > bytes_.size() / 2) {
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(start_));
        ends_.erase(ends_.begin(), ends_.begin() + static_cast<std::ptrdiff_t>(head_));
        for (auto& end : ends_) end -= start_;
        start_ = head_ = 0;
    }
}

void ReplayRing::takeUnwritten(std::vector<uint8_t>& out) {
    if (written_ >= sent_) return;
    // The ring holds every frame after the last acknowledged one, so the unwritten ones are its tail.
    const auto from = static_cast<std::ptrdiff_t>(offsetOf(written_ + 1));
    out.insert(out.end(), bytes_.begin() + from, bytes_.end());
    written_ = sent_;
}

bool ReplayRing::rewind(uint64_t peerHas) {
    if (peerHas > sent_) return false;
    if (peerHas + 1 < first()) return false;
    written_ = peerHas;
    acknowledge(peerHas);
    return true;
}

void ReplayRing::clear() {
    std::vector<uint8_t>().swap(bytes_);
    std::vector<std::size_t>().swap(ends_);
    start_ = head_ = 0;
    sent_ = 0;
    written_ = 0;
}

}  // namespace wire
