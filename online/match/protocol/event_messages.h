// The content of every match and room event, with the one codec that senders and receivers share.
// Decoding never throws: content of the wrong kind, a malformed text or a value out of its range
// gives none, and the receiver ignores the event.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "online/match/protocol/event_codes.h"
#include "platform/rooms.h"

namespace protocol {

// Bounds of the values an event may carry.
inline constexpr int kMaxPlayers = 4;      // player indexes are 0..3
inline constexpr int kPawnsPerPlayer = 4;  // pawn indexes are 0..3
inline constexpr int kMinDieValue = 1;
inline constexpr int kMaxDieValue = 6;
inline constexpr std::size_t kMaxIdLength = 100;  // a backend id or "_BOT" + slot

// --- board events: texts of integer fields joined by ";" ---
struct DiceRoll {
    static constexpr EnumGame code = EnumGame::DiceRoll;
    int dieValue = 0;     // 1..6
    int playerIndex = 0;  // the thrower
};
struct PawnMove {
    static constexpr EnumGame code = EnumGame::PawnMove;
    int pawnIndex = 0;    // 0..3
    int playerIndex = 0;  // the mover
    int dieValue = 0;     // as thrown, 1..6 (a joint halves it on arrival)
};
struct PawnRemove {
    static constexpr EnumGame code = EnumGame::PawnRemove;
    int playerIndex = 0;
    int pawnIndex = 0;
};

// --- match and room events ---
struct BeginPrivateGame {  // nothing
    static constexpr EnumPhoton code = EnumPhoton::BeginPrivateGame;
};
struct NextPlayerTurn {  // integer
    static constexpr EnumPhoton code = EnumPhoton::NextPlayerTurn;
    int playerIndex = 0;  // the sender's own index
};
struct StartWithBots {  // nothing
    static constexpr EnumPhoton code = EnumPhoton::StartWithBots;
};
struct StartGame {  // nothing
    static constexpr EnumPhoton code = EnumPhoton::StartGame;
};
struct SendChatMessage {  // "phrase;senderId"; the id is after the last ";"
    static constexpr EnumPhoton code = EnumPhoton::SendChatMessage;
    std::string phrase;
    std::string senderId;
};
struct SendChatEmojiMessage {  // "number;senderId"
    static constexpr EnumPhoton code = EnumPhoton::SendChatEmojiMessage;
    int emojiNumber = 0;  // 0-based; see shownEmojiIndex
    std::string senderId;
};
struct AddFriend {  // "senderId;senderName;friendId"; the name may itself hold ";"
    static constexpr EnumPhoton code = EnumPhoton::AddFriend;
    std::string senderId;
    std::string senderName;
    std::string friendId;
};
struct FinishedGame {  // text: the id
    static constexpr EnumPhoton code = EnumPhoton::FinishedGame;
    std::string playerId;
};
struct ReadyToPlay {  // integer 0
    static constexpr EnumPhoton code = EnumPhoton::ReadyToPlay;
};

platform::EventContent encode(const DiceRoll& m);
platform::EventContent encode(const PawnMove& m);
platform::EventContent encode(const PawnRemove& m);
platform::EventContent encode(const BeginPrivateGame& m);
platform::EventContent encode(const NextPlayerTurn& m);
platform::EventContent encode(const StartWithBots& m);
platform::EventContent encode(const StartGame& m);
platform::EventContent encode(const SendChatMessage& m);
platform::EventContent encode(const SendChatEmojiMessage& m);
platform::EventContent encode(const AddFriend& m);
platform::EventContent encode(const FinishedGame& m);
platform::EventContent encode(const ReadyToPlay& m);

bool decode(const platform::EventContent& c, DiceRoll& out);
bool decode(const platform::EventContent& c, PawnMove& out);
bool decode(const platform::EventContent& c, PawnRemove& out);
bool decode(const platform::EventContent& c, BeginPrivateGame& out);
bool decode(const platform::EventContent& c, NextPlayerTurn& out);
bool decode(const platform::EventContent& c, StartWithBots& out);
bool decode(const platform::EventContent& c, StartGame& out);
bool decode(const platform::EventContent& c, SendChatMessage& out);
bool decode(const platform::EventContent& c, SendChatEmojiMessage& out);
bool decode(const platform::EventContent& c, AddFriend& out);
bool decode(const platform::EventContent& c, FinishedGame& out);
bool decode(const platform::EventContent& c, ReadyToPlay& out);

// The message of type M carried by `event`: none when the code is another one or the content does
// not decode. Receivers: `if (auto m = protocol::read<protocol::DiceRoll>(event)) ...`.
template <class M>
std::optional<M> read(const platform::RoomEvent& event) {
    if (event.code != codeOf(M::code)) return std::nullopt;
    M m;
    if (!decode(event.content, m)) return std::nullopt;
    return m;
}

// Sends the message to the other players of the room (the sender applies its effect itself).
template <class M>
void send(platform::RoomClient& rooms, const M& m) {
    rooms.raiseEvent(codeOf(M::code), encode(m));
}

// The emoji picture to show for a received number: numbers past the last picture show the last,
// negative ones the first; -1 when there is no picture at all.
int shownEmojiIndex(int emojiNumber, int pictureCount);

}  // namespace protocol
