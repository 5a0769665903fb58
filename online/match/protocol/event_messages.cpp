// The event codec: every content layout and parsing rule of the match and room events.
#include "online/match/protocol/event_messages.h"

#include <algorithm>
#include <array>

#include "online/lobby/decimal_text.h"
#include "online/match/protocol/field_text.h"

namespace protocol {

namespace {

using platform::EventContent;

// Turns match and room messages into event content and back. The encoders check no ranges; the
// decoders do, and they write to out only after the whole content has passed, so a false return
// leaves out untouched. Board events go through intFields and readIntFields, whose field order
// must agree for each message, while texts with an id are cut at their outer separators. Range
// holds the inclusive bounds of one field.
struct Range {
    int lo, hi;
};
constexpr Range kDie{kMinDieValue, kMaxDieValue};
constexpr Range kPlayer{0, kMaxPlayers - 1};
constexpr Range kPawn{0, kPawnsPerPlayer - 1};

const std::string* textOf(const EventContent& c) { return std::get_if<std::string>(&c); }

// A text of exactly N integer fields, each within its range.
template <std::size_t N>
bool readIntFields(const EventContent& c, const std::array<Range, N>& ranges, std::array<int, N>& out) {
    const std::string* text = textOf(c);
    if (!text) return false;
    // The fields are views into the text held by c, so nothing is copied before parsing.
    const auto fields = splitFields(*text);
    // Empty fields count too: "3;1;" splits into three fields and is refused as a DiceRoll.
    if (fields.size() != N) return false;
    for (std::size_t i = 0; i < N; ++i) {
        const auto v = lobby::parseInt32(fields[i]);
        if (!v || *v < ranges[i].lo || *v > ranges[i].hi) return false;
        // Earlier fields are already stored when a later one fails, so callers pass a scratch
        // array and copy it only on success.
        out[i] = *v;
    }
    return true;
}

std::string intFields(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
        // The first value is recognised by the text still being empty: {6, 2} gives "6;2".
        if (!out.empty()) out += kFieldSeparator;
        out += lobby::formatInt(v);
    }
    return out;
}

bool isPlayerId(std::string_view id) { return !id.empty() && id.size() <= kMaxIdLength; }

// "head;id": the id is after the last separator, the head is everything before it.
bool splitAtLast(const EventContent& c, std::string& head, std::string& id) {
    const std::string* text = textOf(c);
    if (!text) return false;
    // Searching from the end lets the head hold separators: "a;b;id7" gives the head "a;b" and the
    // id "id7".
    const std::size_t at = text->rfind(kFieldSeparator);
    if (at == std::string::npos) return false;
    std::string_view tail = std::string_view(*text).substr(at + 1);
    if (!isPlayerId(tail)) return false;
    head = text->substr(0, at);
    id = std::string(tail);
    return true;
}

}  // namespace

EventContent encode(const DiceRoll& m) { return intFields({m.dieValue, m.playerIndex}); }
EventContent encode(const PawnMove& m) { return intFields({m.pawnIndex, m.playerIndex, m.dieValue}); }
EventContent encode(const PawnRemove& m) { return intFields({m.playerIndex, m.pawnIndex}); }
EventContent encode(const BeginPrivateGame&) { return {}; }
EventContent encode(const NextPlayerTurn& m) { return static_cast<int32_t>(m.playerIndex); }
EventContent encode(const StartWithBots&) { return {}; }
EventContent encode(const StartGame&) { return {}; }
// The id must not hold the separator, or the receiver would cut inside it; the phrase may.
EventContent encode(const SendChatMessage& m) { return m.phrase + kFieldSeparator + m.senderId; }
EventContent encode(const SendChatEmojiMessage& m) {
    return lobby::formatInt(m.emojiNumber) + kFieldSeparator + m.senderId;
}
EventContent encode(const AddFriend& m) {
    return m.senderId + kFieldSeparator + m.senderName + kFieldSeparator + m.friendId;
}
EventContent encode(const FinishedGame& m) { return m.playerId; }
// The 0 only makes the content an integer; decode checks the kind and ignores the value.
EventContent encode(const ReadyToPlay&) { return int32_t{0}; }

bool decode(const EventContent& c, DiceRoll& out) {
    std::array<int, 2> v{};
    if (!readIntFields<2>(c, {kDie, kPlayer}, v)) return false;
    out = {v[0], v[1]};
    return true;
}

bool decode(const EventContent& c, PawnMove& out) {
    std::array<int, 3> v{};
    if (!readIntFields<3>(c, {kPawn, kPlayer, kDie}, v)) return false;
    // The values fill the members in declaration order, so reordering the struct's fields would
    // swap them without a compile error.
    out = {v[0], v[1], v[2]};
    return true;
}

bool decode(const EventContent& c, PawnRemove& out) {
    std::array<int, 2> v{};
    if (!readIntFields<2>(c, {kPlayer, kPawn}, v)) return false;
    out = {v[0], v[1]};
    return true;
}

bool decode(const EventContent& c, BeginPrivateGame&) { return kindOf(c) == ContentKind::Nothing; }
bool decode(const EventContent& c, StartWithBots&) { return kindOf(c) == ContentKind::Nothing; }
bool decode(const EventContent& c, StartGame&) { return kindOf(c) == ContentKind::Nothing; }

bool decode(const EventContent& c, NextPlayerTurn& out) {
    const int32_t* v = std::get_if<int32_t>(&c);
    if (!v || *v < kPlayer.lo || *v > kPlayer.hi) return false;
    out.playerIndex = *v;
    return true;
}

bool decode(const EventContent& c, ReadyToPlay&) { return kindOf(c) == ContentKind::Integer; }

bool decode(const EventContent& c, SendChatMessage& out) {
    std::string phrase, id;
    if (!splitAtLast(c, phrase, id)) return false;
    out = {std::move(phrase), std::move(id)};
    return true;
}

bool decode(const EventContent& c, SendChatEmojiMessage& out) {
    std::string number, id;
    if (!splitAtLast(c, number, id)) return false;
    // The number gets no range check here, because the receiver's picture count is not known;
    // shownEmojiIndex clamps it later.
    const auto n = lobby::parseInt32(number);
    if (!n) return false;
    out = {*n, std::move(id)};
    return true;
}

bool decode(const EventContent& c, AddFriend& out) {
    const std::string* text = textOf(c);
    if (!text) return false;
    const std::size_t first = text->find(kFieldSeparator);
    const std::size_t last = text->rfind(kFieldSeparator);
    // At least two separators are needed; with just one, both searches find the same position.
    if (first == std::string::npos || first == last) return false;
    std::string sender = text->substr(0, first);
    std::string friendId = text->substr(last + 1);
    if (!isPlayerId(sender) || !isPlayerId(friendId)) return false;
    // The name is everything between the outer separators and may be empty: "a1;Jo;Lee;b2" has
    // them at 2 and 9, so 9 - 2 - 1 = 6 characters give "Jo;Lee".
    out = {std::move(sender), text->substr(first + 1, last - first - 1), std::move(friendId)};
    return true;
}

bool decode(const EventContent& c, FinishedGame& out) {
    const std::string* text = textOf(c);
    if (!text || !isPlayerId(*text)) return false;
    out.playerId = *text;
    return true;
}

int shownEmojiIndex(int emojiNumber, int pictureCount) {
    // This must come before the clamp, whose upper bound would otherwise be below its lower one,
    // which std::clamp does not allow.
    if (pictureCount <= 0) return -1;
    return std::clamp(emojiNumber, 0, pictureCount - 1);
}

}  // namespace protocol
