// A match's coins as the room service settles them with the backend: each player's stake when the
// match starts, each prize from the refereed finish order, the stakes back when the match could not
// be refereed to its end.
#pragma once

#include <cstdint>
#include <string>

#include "platform/services.h"

namespace services {

struct MatchCoins {
    enum class Kind { Stake, Prize, Refund };
    Kind kind = Kind::Stake;
    std::string match;      // unique among all matches the service ever ran
    std::string accountId;  // the player
    int stake = 0;          // the room's stake
    int players = 0;        // seats of the match when it started, bots included
    int place = 0;          // Prize: the player's place, 1 first
};

struct SettledCoins {
    platform::ServiceStatus status;
    int amount = 0;       // what the balance changed by (0 for a place without a prize)
    int64_t balance = 0;  // the player's balance afterwards
};

}  // namespace services
