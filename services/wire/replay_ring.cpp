// The replay ring of a session's sequenced frames.
#include "services/wire/replay_ring.h"

namespace wire {

uint64_t ReplayRing::push(std::vector<uint8_t> frame) {
    bytes_ += frame.size();
    ring_.push_back({++sent_, std::move(frame)});
    return sent_;
}

void ReplayRing::acknowledge(uint64_t seq) {
    while (!ring_.empty() && ring_.front().seq <= seq && ring_.front().seq <= written_) {
        bytes_ -= ring_.front().bytes.size();
        ring_.pop_front();
    }
    if (ring_.empty()) ring_.shrink_to_fit();
}

void ReplayRing::takeUnwritten(std::vector<uint8_t>& out) {
    if (written_ >= sent_) return;
    // The ring holds every frame after the last acknowledged one, so the first unwritten one is at
    // a known distance from its front.
    const uint64_t first = ring_.empty() ? sent_ + 1 : ring_.front().seq;
    for (std::size_t i = written_ + 1 - first; i < ring_.size(); ++i)
        out.insert(out.end(), ring_[i].bytes.begin(), ring_[i].bytes.end());
    written_ = sent_;
}

bool ReplayRing::rewind(uint64_t peerHas) {
    if (peerHas > sent_) return false;
    const uint64_t first = ring_.empty() ? sent_ + 1 : ring_.front().seq;
    if (peerHas + 1 < first) return false;
    written_ = peerHas;
    acknowledge(peerHas);
    return true;
}

void ReplayRing::clear() {
    ring_.clear();
    ring_.shrink_to_fit();
    bytes_ = 0;
    sent_ = 0;
    written_ = 0;
}

}  // namespace wire
