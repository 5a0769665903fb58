// MatchCoins: what the room service settled of this device's player's coins in the current room's
// match (the stake, the prize of its place, or the stakes back), and the balance it reported. The
// local record's balance follows every settlement as it arrives; the finish window says what it was.
// It lives as long as the device and follows the room: a new room starts a new record.
#pragma once

#include <optional>
#include <string>

#include "platform/rooms.h"

namespace platform {
class Device;
}

class MatchCoins {
public:
    static MatchCoins& of(platform::Device& device);

    struct Settled {
        std::string kind;  // "stake", "prize" or "refund"
        int amount = 0;
        long long balance = 0;
        int place = 0;
        std::string refusal;  // not empty: the service did not settle it, and says why
    };

    // Every room event the device receives (the lobby's room manager passes them on); only the
    // service's CoinsSettled counts.
    void onEvent(platform::Device& device, const platform::RoomEvent& event);

    const std::optional<Settled>& stake() const { return stake_; }
    const std::optional<Settled>& result() const { return result_; }  // the prize, or the refund
    // What the finish window shows: "" while the service settled nothing for this match; otherwise
    // the prize or the refund and the balance ("+1 000 coins  ·  balance 5 500"), or why not.
    std::string finishText() const;

private:
    void follow(platform::Device& device);

    std::string room_;
    std::optional<Settled> stake_, result_;
};
