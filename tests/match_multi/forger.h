// The modified client of the forgery tests: a device of the game's own that sends, through its own
// room client, what an honest one never would, and the table of forgeries it makes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "online/match/protocol/event_messages.h"
#include "platform/rooms.h"

namespace platform {
class Device;
class SceneObject;
}  // namespace platform
class LudoPawnController;

namespace match_multi {

// The object is a button a touch would press now.
bool touchable(platform::SceneObject* o);

// The moment of the match a forgery is made at.
enum class When {
    ForgerMayThrow,  // the forger's turn, its die offered
    ForgerMayMove,   // the forger's turn after a throw other than 6, a pawn offered and one in the yard
    OtherMayThrow,   // an honest player's turn, its die offered
};

class Forger;

struct Forgery {
    const char* name;
    When when;
    int code;
    // Sends the forged event from the forger's device; returns the reason the service must give.
    std::function<std::string(Forger&)> send;
};

// The forger's device, with what a test needs to make it lie.
class Forger {
public:
    // `pollUntil(done)` reads the connections to the service, in real time and without stepping a
    // frame, until `done` (false when it gave up).
    Forger(platform::Device& device, std::function<bool(const std::function<bool()>&)> pollUntil)
        : d_(device), pollUntil_(std::move(pollUntil)) {}

    platform::Device& device() { return d_; }
    int index();
    const std::string& id();
    int onTurnIndex();
    const std::string& onTurnId();
    LudoPawnController& pawn(int k);
    // Throws of this player the service has let through, and the last of them (0: none).
    int throwsMade();
    int lastThrow();
    // The forger's turn is at the moment `when` (the honest players' part is the caller's).
    bool atMoment(When when);

    // Asks the service for this player's next throw, as the die does, and waits for it.
    int draw();
    template <class M>
    void send(const M& message) {
        sendRaw([&](platform::RoomClient& rooms) { protocol::send(rooms, message); });
    }
    bool pollUntil(const std::function<bool()>& done) { return pollUntil_(done); }

private:
    void sendRaw(const std::function<void(platform::RoomClient&)>& write);

    platform::Device& d_;
    std::function<bool(const std::function<bool()>&)> pollUntil_;
};

// The trace line of the forger's device for a refusal.
std::string refusedLine(int code, const std::string& why);

// Every forgery, each made once: a throw other than the drawn one, a move against the rules, a throw
// and a move out of turn, a false finish, a throw and a finish in another player's name.
const std::vector<Forgery>& forgeries();

}  // namespace match_multi
