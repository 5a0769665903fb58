// The event codes that the room service reads or raises itself, beside the match's own events.
// The devices' protocol names every one of them (EnumGame, EnumPhoton) with these values.
#pragma once

#include <cstdint>

namespace rules::codes {

inline constexpr uint8_t DiceRoll = 50;
inline constexpr uint8_t PawnMove = 51;
inline constexpr uint8_t PawnRemove = 52;
inline constexpr uint8_t NextPlayerTurn = 172;
inline constexpr uint8_t StartWithBots = 173;
inline constexpr uint8_t FinishedGame = 178;
inline constexpr uint8_t ReadyToPlay = 179;

// Fair dice and the service's checks (codes past the match's own, in the protocol's free range).
// A device's seed for the throws: text, hex; relayed to the others. Sent before ReadyToPlay.
inline constexpr uint8_t DiceSeed = 180;
// A device asks the service for its player's next throw: integer 0; not relayed.
inline constexpr uint8_t DrawThrow = 181;
// The service's answer, to the asking device only: text "value;k" (k: the player's throw, from 0).
inline constexpr uint8_t ThrowDrawn = 182;
// The service reveals its secret seed to every player once the match is over: text, hex.
inline constexpr uint8_t DiceReveal = 183;
// The service refused an event of the receiving device: text "code;why".
inline constexpr uint8_t EventRefused = 184;
// A device tells the service the match it plays, once the player list is built: text
// "mode;diagonal;id,id,...;countdown" (the mode's number, 1 when two players sit across the board, the
// sorted player list, the turn countdown it counts in milliseconds; a device of an earlier version
// leaves the countdown out); relayed to the others, who ignore it.
inline constexpr uint8_t MatchTerms = 185;
// The service settled coins of the receiving device's player: text
// "kind;amount;balance;place;refusal" (kind "stake", "prize" or "refund"; amount the change of the
// balance, balance what it is now; place for a prize, else 0; refusal empty unless it was refused).
inline constexpr uint8_t CoinsSettled = 186;
// A place a device of an earlier version announced right after its FinishedGame: integer. The
// service pays from its own finish order, so it neither reads nor relays it.
inline constexpr uint8_t FinishPlace = 187;

// A player away and back, from the service to the room: text, the player's id. A player is away
// from the moment its connection falls silent or its app goes to the background.
inline constexpr uint8_t PlayerAway = 190;
inline constexpr uint8_t PlayerBack = 191;
// The service ends the turn of a player who is away once one turn countdown has passed: integer,
// the player index; it takes the place of that player's own NextPlayerTurn, on every device.
inline constexpr uint8_t TurnPassed = 192;
// A player back in its match hears the match so far, to that player only: one LoggedEvent per
// entry of the room's log (text, see rules/logged_event.h), then LogEnd (integer: the entries).
inline constexpr uint8_t LoggedEvent = 193;
inline constexpr uint8_t LogEnd = 194;
// A device whose board went its own way (the service refused one of its events) asks for the match
// so far again: integer 0; not relayed. The answer, to that device only, is the one a player back
// in its match hears: LoggedEvent per entry, LogEnd, then PlayerAway for every other player away.
inline constexpr uint8_t LogWanted = 195;

// Events raised by the service itself carry this actor number (no player has it).
inline constexpr int ServiceActor = 0;

}  // namespace rules::codes
