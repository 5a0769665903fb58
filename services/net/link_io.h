// What the link's session and its socket share: the replay ring of sequenced frames, the bytes read
// and not yet framed, the bytes waiting to be written. Each socket's Io (link_socket_*.cpp) holds them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "services/wire/replay_ring.h"

namespace services::net {

struct LinkBuffers {
    wire::ReplayRing ring;
    std::vector<uint8_t> in;
    std::vector<uint8_t> out;
    std::size_t outOffset = 0;
    bool writing = false;
    bool reading = false;
    uint64_t generation = 0;  // bumped with every new socket: handlers of an old one do nothing
    double attemptStarted = 0;
    std::array<uint8_t, 16 * 1024> scratch{};

    // A new socket: the old one's handlers stop counting, and its unread and unwritten bytes go.
    void forgetSocket() {
        ++generation;
        in.clear();
        out.clear();
        outOffset = 0;
        writing = reading = false;
    }
    // All of `out` went to the socket.
    void wroteOut() {
        out.clear();
        outOffset = 0;
        if (out.capacity() > 256 * 1024) out.shrink_to_fit();
    }
};

}  // namespace services::net
