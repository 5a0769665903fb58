// IdleTurns: the local player's turns without a throw. After kIdleTurns of them in a row the
// player's turns are played for it (the online bot's move choice) until the player touches the
// screen again.
#pragma once

namespace online {

class IdleTurns {
public:
    static constexpr int kIdleTurns = 3;

    // A turn of the player ended; `threw`: the player threw in it (by its own touch).
    void turnEnded(bool threw) { missed_ = threw ? 0 : missed_ + 1; }
    // The player touched the screen: its turns are its own again.
    void acted() { missed_ = 0; }
    bool idle() const { return missed_ >= kIdleTurns; }
    int missed() const { return missed_; }

private:
    int missed_ = 0;
};

}  // namespace online
