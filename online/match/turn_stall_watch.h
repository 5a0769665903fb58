// How long a match's turn has stood still, and when that calls for help: a small clock that any
// rule about stuck turns (a player gone silent, a player away) can share.
#pragma once

class TurnStallWatch {
public:
    // The turn moved (a turn started, a die was thrown): the wait starts again.
    void progressed() {
        still_ = 0;
        nextCall_ = 0;
    }
    // Adds `dt` seconds of standing still. True at `limit` seconds, then again every `repeat`
    // seconds while nothing moves.
    bool tick(double dt, double limit, double repeat) {
        still_ += dt;
        if (still_ < limit || still_ < nextCall_) return false;
        nextCall_ = (nextCall_ == 0 ? limit : nextCall_) + repeat;
        return true;
    }
    double stillFor() const { return still_; }
    bool stalled(double limit) const { return still_ >= limit; }

private:
    double still_ = 0;
    double nextCall_ = 0;
};
