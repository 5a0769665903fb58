// The event codec: what each sender writes, what each receiver takes, and what it ignores.
#include <gtest/gtest.h>

#include "online/match/protocol/event_messages.h"

namespace {

using platform::EventContent;
using platform::RoomEvent;

// Pairs any code with any content, so tests can build events that no sender here would write.
RoomEvent eventOf(uint8_t code, EventContent content) {
    RoomEvent e;
    e.code = code;
    e.content = std::move(content);
    return e;
}
// Takes the code from the message type itself, so an event built this way has a matching code and
// content.
template <class M>
RoomEvent eventOf(const M& m) {
    return eventOf(protocol::codeOf(M::code), protocol::encode(m));
}

TEST(EventCodes, NumbersAndContentKindsAreTheWireValues) {
    // The numbers are written out and not taken from the enums. Devices must agree on them, so
    // renumbering an enum value has to fail here.
    const struct {
        uint8_t code;
        uint8_t expectedNumber;
        protocol::ContentKind kind;
    } cases[] = {
        {protocol::codeOf(EnumGame::DiceRoll), 50, protocol::ContentKind::Text},
        {protocol::codeOf(EnumGame::PawnMove), 51, protocol::ContentKind::Text},
        {protocol::codeOf(EnumGame::PawnRemove), 52, protocol::ContentKind::Text},
        {protocol::codeOf(EnumPhoton::BeginPrivateGame), 171, protocol::ContentKind::Nothing},
        {protocol::codeOf(EnumPhoton::NextPlayerTurn), 172, protocol::ContentKind::Integer},
        {protocol::codeOf(EnumPhoton::StartWithBots), 173, protocol::ContentKind::Nothing},
        {protocol::codeOf(EnumPhoton::StartGame), 174, protocol::ContentKind::Nothing},
        {protocol::codeOf(EnumPhoton::SendChatMessage), 175, protocol::ContentKind::Text},
        {protocol::codeOf(EnumPhoton::SendChatEmojiMessage), 176, protocol::ContentKind::Text},
        {protocol::codeOf(EnumPhoton::AddFriend), 177, protocol::ContentKind::Text},
        {protocol::codeOf(EnumPhoton::FinishedGame), 178, protocol::ContentKind::Text},
        {protocol::codeOf(EnumPhoton::ReadyToPlay), 179, protocol::ContentKind::Integer},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.code, c.expectedNumber);
        // The code is printed as an int because a uint8_t would come out as a character.
        EXPECT_EQ(protocol::expectedKind(c.code), c.kind) << int(c.code);
    }
    // A code outside the table has no expected kind at all, which is different from a known event
    // whose content is Nothing.
    EXPECT_EQ(protocol::expectedKind(53), std::nullopt);
}

TEST(EventCodec, SendersWriteTheFieldTexts) {
    EXPECT_EQ(protocol::encode(protocol::DiceRoll{6, 2}), EventContent(std::string("6;2")));
    // Field order is part of the format and differs between messages: a move names the pawn first
    // and then the player, while a removal names the player first.
    EXPECT_EQ(protocol::encode(protocol::PawnMove{3, 1, 6}), EventContent(std::string("3;1;6")));
    EXPECT_EQ(protocol::encode(protocol::PawnRemove{1, 0}), EventContent(std::string("1;0")));
    EXPECT_EQ(protocol::encode(protocol::NextPlayerTurn{3}), EventContent(int32_t{3}));
    // Has no fields to send but still carries the integer 0, because its code is listed with
    // integer content. StartGame below sends no content at all.
    EXPECT_EQ(protocol::encode(protocol::ReadyToPlay{}), EventContent(int32_t{0}));
    EXPECT_EQ(protocol::encode(protocol::StartGame{}), EventContent());
    EXPECT_EQ(protocol::encode(protocol::SendChatMessage{"Well played", "P1"}),
              EventContent(std::string("Well played;P1")));
    EXPECT_EQ(protocol::encode(protocol::SendChatEmojiMessage{11, "_BOT2"}), EventContent(std::string("11;_BOT2")));
    EXPECT_EQ(protocol::encode(protocol::AddFriend{"P1", "Ann", "P2"}), EventContent(std::string("P1;Ann;P2")));
    EXPECT_EQ(protocol::encode(protocol::FinishedGame{"P1"}), EventContent(std::string("P1")));
}

// Messages with several fields use a different value in each, so two swapped fields cannot pass
// unnoticed.
TEST(EventCodec, EveryMessageReadsBackAsSent) {
    {
        auto m = protocol::read<protocol::DiceRoll>(eventOf(protocol::DiceRoll{5, 3}));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->dieValue, 5);
        EXPECT_EQ(m->playerIndex, 3);
    }
    {
        auto m = protocol::read<protocol::PawnMove>(eventOf(protocol::PawnMove{2, 1, 4}));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->pawnIndex, 2);
        EXPECT_EQ(m->playerIndex, 1);
        EXPECT_EQ(m->dieValue, 4);
    }
    {
        // "3;0" must come back as player 3 and pawn 0, the opposite order to the move above.
        auto m = protocol::read<protocol::PawnRemove>(eventOf(protocol::PawnRemove{3, 0}));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->playerIndex, 3);
        EXPECT_EQ(m->pawnIndex, 0);
    }
    {
        auto m = protocol::read<protocol::NextPlayerTurn>(eventOf(protocol::NextPlayerTurn{2}));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->playerIndex, 2);
    }
    {
        auto m = protocol::read<protocol::FinishedGame>(eventOf(protocol::FinishedGame{"_BOT0"}));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->playerId, "_BOT0");
    }
    // These four have no fields to compare, so being recognised is the whole result.
    EXPECT_TRUE(protocol::read<protocol::ReadyToPlay>(eventOf(protocol::ReadyToPlay{})));
    EXPECT_TRUE(protocol::read<protocol::StartGame>(eventOf(protocol::StartGame{})));
    EXPECT_TRUE(protocol::read<protocol::StartWithBots>(eventOf(protocol::StartWithBots{})));
    EXPECT_TRUE(protocol::read<protocol::BeginPrivateGame>(eventOf(protocol::BeginPrivateGame{})));
}

TEST(EventCodec, AnotherCodeIsNotTheMessage) {
    const RoomEvent roll = eventOf(protocol::DiceRoll{5, 3});
    EXPECT_FALSE(protocol::read<protocol::PawnRemove>(roll));  // same layout, other code
    // Both events are empty, so nothing but the code can tell them apart.
    EXPECT_FALSE(protocol::read<protocol::StartGame>(eventOf(protocol::BeginPrivateGame{})));
}

// The sender's id is after the last ";", so a phrase holding ";" arrives whole.
TEST(EventCodec, ChatPhraseKeepsItsSemicolons) {
    // In ";;P1" the last separator cuts off the sender and leaves ";" as the phrase. In ";P1" the
    // phrase is empty, which is allowed. The rule works only as long as a sender id holds no
    // semicolon itself.
    const struct {
        const char* text;
        const char* phrase;
        const char* sender;
    } cases[] = {
        {";D;P1", ";D", "P1"}, {"Hi;_BOT1", "Hi", "_BOT1"}, {";;P1", ";", "P1"},
        {";P1", "", "P1"},     {"a;b;c;P9", "a;b;c", "P9"},
    };
    for (const auto& c : cases) {
        auto m = protocol::read<protocol::SendChatMessage>(
            eventOf(protocol::codeOf(EnumPhoton::SendChatMessage), std::string(c.text)));
        ASSERT_TRUE(m) << c.text;
        EXPECT_EQ(m->phrase, c.phrase) << c.text;
        EXPECT_EQ(m->senderId, c.sender) << c.text;
    }
    // The same phrase sent through the encoder, to show that writer and reader agree on a
    // semicolon inside it.
    auto roundTrip = protocol::read<protocol::SendChatMessage>(eventOf(protocol::SendChatMessage{";D", "P1"}));
    ASSERT_TRUE(roundTrip);
    EXPECT_EQ(roundTrip->phrase, ";D");
}

// Field 1 before the first ";", field 3 after the last, the name is everything between.
TEST(EventCodec, FriendRequestNameWithSemicolonsDoesNotShiftTheFields) {
    // In "P1;;;P2" the first and last separators take the outer fields and leave ";" as the name.
    // In "P1;;P2" nothing lies between them, so the name is empty but the request is still
    // accepted.
    const struct {
        const char* text;
        const char* sender;
        const char* name;
        const char* friendId;
    } cases[] = {
        {"P1;Ann;P2", "P1", "Ann", "P2"},
        {"P1;A;n;n;P2", "P1", "A;n;n", "P2"},
        {"P1;;P2", "P1", "", "P2"},
        {"P1;;;P2", "P1", ";", "P2"},
    };
    for (const auto& c : cases) {
        auto m =
            protocol::read<protocol::AddFriend>(eventOf(protocol::codeOf(EnumPhoton::AddFriend), std::string(c.text)));
        ASSERT_TRUE(m) << c.text;
        EXPECT_EQ(m->senderId, c.sender) << c.text;
        EXPECT_EQ(m->senderName, c.name) << c.text;
        EXPECT_EQ(m->friendId, c.friendId) << c.text;
    }
}

TEST(EventCodec, EmojiNumberReadsAndClampsToThePictures) {
    auto m = protocol::read<protocol::SendChatEmojiMessage>(
        eventOf(protocol::codeOf(EnumPhoton::SendChatEmojiMessage), std::string("40;P1")));
    ASSERT_TRUE(m);
    // The number is read as sent, even when it is larger than the set of pictures. Limiting it is
    // a separate step that needs the picture count.
    EXPECT_EQ(m->emojiNumber, 40);
    EXPECT_EQ(m->senderId, "P1");
    const struct {
        int number, pictures, shown;
    } cases[] = {{0, 12, 0}, {11, 12, 11}, {12, 12, 11}, {40, 12, 11}, {-3, 12, 0}, {5, 1, 0}, {5, 0, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(protocol::shownEmojiIndex(c.number, c.pictures), c.shown) << c.number << " of " << c.pictures;
}

// Content of the wrong kind is ignored, whatever the code.
TEST(EventCodec, WrongContentKindIsIgnored) {
    const EventContent nothing;
    const EventContent integer = int32_t{1};
    // Reads well as a die roll, 1 thrown by player 1, and the integer 1 is a good seat number. The
    // refusals below thus come from the kind of content, not from a bad value.
    const EventContent text = std::string("1;1");
    // The raw number matches the message asked for, so the code check passes and the content kind
    // is what decides.
    EXPECT_FALSE(protocol::read<protocol::DiceRoll>(eventOf(50, integer)));
    EXPECT_FALSE(protocol::read<protocol::DiceRoll>(eventOf(50, nothing)));
    EXPECT_FALSE(protocol::read<protocol::PawnMove>(eventOf(51, integer)));
    EXPECT_FALSE(protocol::read<protocol::PawnRemove>(eventOf(52, nothing)));
    EXPECT_FALSE(protocol::read<protocol::NextPlayerTurn>(eventOf(172, text)));
    EXPECT_FALSE(protocol::read<protocol::NextPlayerTurn>(eventOf(172, nothing)));
    EXPECT_FALSE(protocol::read<protocol::ReadyToPlay>(eventOf(179, text)));
    EXPECT_FALSE(protocol::read<protocol::SendChatMessage>(eventOf(175, integer)));
    EXPECT_FALSE(protocol::read<protocol::SendChatEmojiMessage>(eventOf(176, integer)));
    EXPECT_FALSE(protocol::read<protocol::AddFriend>(eventOf(177, nothing)));
    EXPECT_FALSE(protocol::read<protocol::FinishedGame>(eventOf(178, integer)));
    // A message that needs no content is refused when some arrives, instead of the extra being
    // overlooked.
    EXPECT_FALSE(protocol::read<protocol::StartGame>(eventOf(174, integer)));
    EXPECT_FALSE(protocol::read<protocol::StartWithBots>(eventOf(173, text)));
    EXPECT_FALSE(protocol::read<protocol::BeginPrivateGame>(eventOf(171, text)));
}

// Malformed texts from another device are ignored instead of moving a pawn or seat that does not exist.
TEST(EventCodec, MalformedBoardTextsAreIgnored) {
    // Die values run from 1 to 6, players and pawns from 0 to 3, and many cases lie one step
    // outside. The others break the form: a missing or extra field, a closing separator, a leading
    // blank, or a number too large for an int, which must be refused and not wrapped.
    const struct {
        uint8_t code;
        const char* text;
    } cases[] = {
        {50, ""},      {50, "6"},     {50, "6;1;0"},         {50, "0;1"},
        {50, "7;1"},   {50, "6;4"},   {50, "6;-1"},          {50, "x;1"},
        {50, "6;1;"},  {50, " 6;1"},  {50, "6;99999999999"}, {51, "1;1"},
        {51, "4;1;6"}, {51, "0;1;0"}, {51, "0;1;6;2"},       {51, "-1;0;3"},
        {52, "0"},     {52, "0;4"},   {52, "4;0"},
    };
    for (const auto& c : cases) {
        const RoomEvent e = eventOf(c.code, std::string(c.text));
        // Every reader is tried on every event. Two of the three refuse because of the code alone,
        // so the case needs no note of which message it was meant to be.
        EXPECT_FALSE(protocol::read<protocol::DiceRoll>(e) || protocol::read<protocol::PawnMove>(e) ||
                     protocol::read<protocol::PawnRemove>(e))
            << int(c.code) << " \"" << c.text << '"';
    }
    // Seats sent as an integer obey the same range as those in the texts: 4 and -1 lie just
    // outside 0 to 3.
    EXPECT_FALSE(protocol::read<protocol::NextPlayerTurn>(eventOf(172, int32_t{4})));
    EXPECT_FALSE(protocol::read<protocol::NextPlayerTurn>(eventOf(172, int32_t{-1})));
}

TEST(EventCodec, MalformedChatFriendAndFinishTextsAreIgnored) {
    // One character over the longest id accepted, tried below in each place where an id can stand.
    const std::string longId(protocol::kMaxIdLength + 1, 'x');
    // The empty number in ";P1" is refused for an emoji, though the same text is a valid chat
    // message with an empty phrase. "P1;P2" has a single separator, so a friend request finds no
    // room for a name between the first and the last.
    const struct {
        uint8_t code;
        std::string text;
    } cases[] = {
        {175, "no separator"}, {175, "Hi;"},     {175, "Hi;" + longId},     {176, "3"},     {176, "x;P1"},
        {176, ";P1"},          {176, "3;"},      {176, "99999999999;P1"},   {177, "P1;P2"}, {177, "P1"},
        {177, ";Ann;P2"},      {177, "P1;Ann;"}, {177, longId + ";Ann;P2"}, {178, ""},      {178, longId},
    };
    for (const auto& c : cases) {
        const RoomEvent e = eventOf(c.code, c.text);
        // As with the board events, all four readers see each event, and a single one accepting it
        // fails the case.
        EXPECT_FALSE(protocol::read<protocol::SendChatMessage>(e) ||
                     protocol::read<protocol::SendChatEmojiMessage>(e) || protocol::read<protocol::AddFriend>(e) ||
                     protocol::read<protocol::FinishedGame>(e))
            << int(c.code) << " \"" << c.text << '"';
    }
}

}  // namespace
