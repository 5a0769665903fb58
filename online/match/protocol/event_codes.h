// The event codes of the online match and the kind of content each one carries.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/rooms.h"

// Board events of a running match.
enum class EnumGame : uint8_t {
    DiceRoll = 50,
    PawnMove = 51,
    PawnRemove = 52,
};

// Match and room events.
enum class EnumPhoton : uint8_t {
    BeginPrivateGame = 171,
    NextPlayerTurn = 172,
    StartWithBots = 173,
    StartGame = 174,
    SendChatMessage = 175,
    SendChatEmojiMessage = 176,
    AddFriend = 177,
    FinishedGame = 178,
    ReadyToPlay = 179,
    // The service's dice and checks (fair_dice_messages.h).
    DiceSeed = 180,
    DrawThrow = 181,
    ThrowDrawn = 182,
    DiceReveal = 183,
    EventRefused = 184,
    MatchTerms = 185,
    // The service's settlement of the player's coins (online/match/match_coins.h).
    CoinsSettled = 186,
    FinishPlace = 187,
};

namespace protocol {

// The three kinds of event content (the alternatives of platform::EventContent).
enum class ContentKind { Nothing, Integer, Text };

constexpr uint8_t codeOf(EnumGame c) { return static_cast<uint8_t>(c); }
constexpr uint8_t codeOf(EnumPhoton c) { return static_cast<uint8_t>(c); }

// A board event of a running match (DiceRoll, PawnMove, PawnRemove).
constexpr bool isBoardEvent(uint8_t code) {
    return code >= codeOf(EnumGame::DiceRoll) && code <= codeOf(EnumGame::PawnRemove);
}

ContentKind kindOf(const platform::EventContent& content);

// The content kind a code must carry; none for a code the game does not use.
std::optional<ContentKind> expectedKind(uint8_t code);

}  // namespace protocol
