// What each coin transaction of the game pays or costs, as the service applies it: the game's own
// constants, kept on the service so that no client chooses an amount.
#pragma once

#include <string>
#include <vector>

namespace services {

struct CoinTable {
    int guestStart = 5000;    // a new guest account
    int socialStart = 20000;  // a new account made by a social sign-in
    int linkReward = 15000;   // a guest account linked to a social account, once
    int videoReward = 250;    // a fully watched rewarded video
    int shareReward = 50;     // a social share
    // The service cannot see a video watched or a link shared (no receipt from either network), so
    // it pays no more often than an honest player can earn them: a video reward at most once per
    // video's length (the game's video service plays 10 s; a network's rewarded videos run 15 to 30),
    // a share reward at most sharesPerDay times in any 24 hours (each is a post on the player's own
    // social page, made by hand through the network's share dialog).
    int videoSeconds = 10;
    int sharesPerDay = 20;
    int inviteReward = 250;  // to each inviter of a player who joins the game
    int hiddenCodeReward = 1000000;
    std::string hiddenCode = "Trick:MoreGold";
    // The first sign-in of each day (days of 24 hours on the service's clock): the smallest stake, so
    // that a player without coins can always play one match a day.
    int dailyReward = 500;
    std::vector<int> stakes{500, 2000, 10000, 50000, 250000, 1000000, 2000000, 5000000};
    std::vector<int> chatPrices{1000, 5000, 10000, 50000, 100000, 250000};
    std::vector<int> emojiPrices{1000, 5000, 10000, 50000, 100000};
};

}  // namespace services
