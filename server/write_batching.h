// How long a loop lets the frames of a turn wait before it writes them. A loop with time to spare
// writes at the end of every turn; a loop near the end of its core lets each connection gather a
// couple of milliseconds of frames into one write, since a socket write costs about the same for one
// small frame as for several, and those writes are most of what a busy loop spends. The loop's share
// of its core, measured every tick, switches it on once it stays high for a few ticks (a burst is not
// a load) and off again once it falls clearly lower (a margin, so that it does not flap).
#pragma once

#include <chrono>

namespace server {

class WriteBatching {
public:
    struct Limits {
        double busyShare = 0.9;               // at or above this share of a core, writes wait
        double calmShare = 0.7;               // below this again, they go at the end of the turn
        std::chrono::microseconds window{0};  // how long they wait; 0: never
        int busyTicks = 3;                    // measurements in a row at the busy share that turn it on
    };

    explicit WriteBatching(Limits limits) : limits_(limits) {}

    // The loop's share of its core since the last tick.
    void measured(double share) {
        busyInARow_ = share >= limits_.busyShare ? busyInARow_ + 1 : 0;
        if (busyInARow_ >= limits_.busyTicks)
            batching_ = true;
        else if (share < limits_.calmShare)
            batching_ = false;
    }
    // How long the frames of this turn may wait before they are written (zero: not at all).
    std::chrono::microseconds window() const { return batching_ ? limits_.window : std::chrono::microseconds{0}; }

    // This thread's CPU seconds so far (the loop's, called on its thread).
    static double threadCpuSeconds();

private:
    Limits limits_;
    bool batching_ = false;
    int busyInARow_ = 0;
};

}  // namespace server
