// The events of the service's dice: a device's seed, its request for a throw, the service's answer,
// the reveal of the service's seed at the end, and the service's refusal of an event.
#pragma once

#include <string>
#include <vector>

#include "online/match/protocol/event_codes.h"
#include "platform/rooms.h"
#include "rules/match_codes.h"

namespace protocol {

static_assert(codeOf(EnumGame::DiceRoll) == rules::codes::DiceRoll);
static_assert(codeOf(EnumGame::PawnMove) == rules::codes::PawnMove);
static_assert(codeOf(EnumPhoton::NextPlayerTurn) == rules::codes::NextPlayerTurn);
static_assert(codeOf(EnumPhoton::FinishedGame) == rules::codes::FinishedGame);
static_assert(codeOf(EnumPhoton::ReadyToPlay) == rules::codes::ReadyToPlay);
static_assert(codeOf(EnumPhoton::DiceSeed) == rules::codes::DiceSeed);
static_assert(codeOf(EnumPhoton::DrawThrow) == rules::codes::DrawThrow);
static_assert(codeOf(EnumPhoton::ThrowDrawn) == rules::codes::ThrowDrawn);
static_assert(codeOf(EnumPhoton::DiceReveal) == rules::codes::DiceReveal);
static_assert(codeOf(EnumPhoton::EventRefused) == rules::codes::EventRefused);
static_assert(codeOf(EnumPhoton::MatchTerms) == rules::codes::MatchTerms);
static_assert(codeOf(EnumPhoton::CoinsSettled) == rules::codes::CoinsSettled);
static_assert(codeOf(EnumPhoton::FinishPlace) == rules::codes::FinishPlace);

struct DiceSeed {  // text: hex
    static constexpr EnumPhoton code = EnumPhoton::DiceSeed;
    std::string seed;
};
struct DrawThrow {  // integer 0
    static constexpr EnumPhoton code = EnumPhoton::DrawThrow;
};
struct ThrowDrawn {  // "value;k"
    static constexpr EnumPhoton code = EnumPhoton::ThrowDrawn;
    int value = 0;
    int k = 0;
};
struct DiceReveal {  // text: hex
    static constexpr EnumPhoton code = EnumPhoton::DiceReveal;
    std::string seed;
};
struct EventRefused {  // "code;why"
    static constexpr EnumPhoton code = EnumPhoton::EventRefused;
    int refusedCode = 0;
    std::string why;
};

struct MatchTerms {  // "mode;diagonal;id,id,...;countdown" (the countdown left out when 0)
    static constexpr EnumPhoton code = EnumPhoton::MatchTerms;
    int mode = 0;
    bool secondPlayerOnDiagonal = true;
    std::vector<std::string> ids;
    int turnMilliseconds = 0;  // the turn countdown every device counts (its playerTime)
};

struct FinishPlace {  // integer: the place, from 1
    static constexpr EnumPhoton code = EnumPhoton::FinishPlace;
    int place = 0;
};

platform::EventContent encode(const MatchTerms& m);
platform::EventContent encode(const FinishPlace& m);
platform::EventContent encode(const DiceSeed& m);
platform::EventContent encode(const DrawThrow& m);
platform::EventContent encode(const ThrowDrawn& m);
platform::EventContent encode(const DiceReveal& m);
platform::EventContent encode(const EventRefused& m);
bool decode(const platform::EventContent& c, DiceSeed& out);
bool decode(const platform::EventContent& c, DrawThrow& out);
bool decode(const platform::EventContent& c, ThrowDrawn& out);
bool decode(const platform::EventContent& c, DiceReveal& out);
bool decode(const platform::EventContent& c, EventRefused& out);

}  // namespace protocol
