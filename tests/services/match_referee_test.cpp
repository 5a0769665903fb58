// The referee's board through a departure, move by move: a leaver's pawns stay where they stand
// until the turn passes its seat (a leaver on turn goes at once), as on every device, and the
// players who remain are still checked.
#include "rules/match_referee.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/rooms.h"
#include "rules/match_codes.h"
#include "services/rooms/room_referee.h"

namespace {

// Three humans, Classic, player 2 first: it brings pawn 0 out with a six and moves it 3 squares
// on, then ends its turn (player 0 is on turn).
std::unique_ptr<rules::MatchReferee> threeWithAPawnOut() {
    rules::MatchTerms t;
    t.ids = {"a", "b", "c"};
    t.firstPlayer = 2;
    auto r = std::make_unique<rules::MatchReferee>(t);
    EXPECT_EQ(r->diceRoll(2, 2, 6), "");
    EXPECT_EQ(r->pawnMove(2, 2, 0, 6), "");
    EXPECT_EQ(r->diceRoll(2, 2, 3), "");
    EXPECT_EQ(r->pawnMove(2, 2, 0, 3), "");
    return r;
}

// Faults targeted: a leaver's pawns sent home at once (a device's bot or mover then meets another
// board), never sent home at all, or sent home when the turn has not passed its seat.
TEST(RefereeAfterADeparture, ALeaversPawnsStayUntilTheTurnPassesItsSeat) {
    const auto made = threeWithAPawnOut();
    rules::MatchReferee& r = *made;
    ASSERT_EQ(r.nextPlayerTurn(2, 2), "");
    ASSERT_EQ(r.current(), 0);
    r.playerLeft(2);
    EXPECT_EQ(r.position(2, 0), 3) << "gone before the turn reached its seat";
    EXPECT_EQ(r.diceRoll(0, 0, 2), "");  // nothing out of the yard: the turn ends
    EXPECT_EQ(r.nextPlayerTurn(0, 0), "");
    EXPECT_EQ(r.current(), 1);
    EXPECT_EQ(r.position(2, 0), 3) << "the turn went from 0 to 1, not past seat 2";
    EXPECT_EQ(r.diceRoll(1, 1, 1), "");
    EXPECT_EQ(r.nextPlayerTurn(1, 1), "");
    EXPECT_EQ(r.current(), 0) << "the leaver's seat is skipped";
    EXPECT_EQ(r.position(2, 0), -1) << "the turn passed seat 2: its pawns are home";
    // The board is still checked for those who play on.
    EXPECT_EQ(r.diceRoll(1, 1, 4), "Out of turn: it is player 0's turn.");
    EXPECT_EQ(r.finishedGame(0), "Not every pawn of this player is home: 0 are.");
    EXPECT_EQ(r.diceRoll(0, 0, 5), "");
    EXPECT_EQ(r.pawnMove(0, 0, 0, 5), "No move is due now: the turn waits for a throw or its end.");
    EXPECT_FALSE(r.over());
}

TEST(RefereeAfterADeparture, ALeaverOnTurnGoesAtOnceAndTheTurnMovesOn) {
    const auto made = threeWithAPawnOut();
    rules::MatchReferee& r = *made;
    r.playerLeft(2);  // its turn waited for its end
    EXPECT_EQ(r.position(2, 0), -1);
    EXPECT_EQ(r.current(), 0);
    EXPECT_EQ(r.due(), rules::MatchReferee::Phase::Throw);
    EXPECT_EQ(r.diceRoll(2, 2, 1), "Out of turn: it is player 0's turn.");
    EXPECT_EQ(r.finishedGame(2), "This player has left the match.");
}

}  // namespace

namespace {

namespace codes = rules::codes;

// Faults targeted: a room whose devices draw their own dice left unrefereed (the turn order, the
// moves and the finishes unchecked, so nothing can be settled), and one that a forged dice seed or
// request turns into a room of the service's dice, so that every honest throw is refused.
TEST(RoomRefereeWithDeviceDice, ChecksEverythingButTheThrowsValue) {
    services::RoomReferee referee("room-9", {}, false);
    platform::RoomState room;
    room.name = "room-9";
    room.players = {{1, "A"}, {2, "B"}};
    referee.playerEntered("A");
    referee.playerEntered("B");
    EXPECT_TRUE(referee.dice().commitment().empty()) << "no digest of a seed nobody draws from";
    const std::string draws = "The devices draw this room's dice: the service draws none.";
    EXPECT_EQ(referee.onEvent(room, "B", codes::DiceSeed, std::string(32, 'b')).refusal, draws);
    EXPECT_EQ(referee.onEvent(room, "B", codes::DrawThrow, int32_t{0}).refusal, draws);
    ASSERT_TRUE(referee.onEvent(room, "A", codes::MatchTerms, std::string("0;1;A,B")).refusal.empty());
    ASSERT_NE(referee.match(), nullptr) << "refereed from the terms on, without any seed";
    struct Step {
        const char* sender;
        uint8_t code;
        platform::EventContent content;
        const char* refusal;
    };
    const Step steps[] = {
        {"B", codes::DiceRoll, std::string("6;1"), "Out of turn: it is player 0's turn."},
        {"A", codes::FinishedGame, std::string("A"), "Not every pawn of this player is home: 0 are."},
        {"A", codes::DiceRoll, std::string("6;0"), ""},  // the device's own value
        {"A", codes::DiceRoll, std::string("2;0"), "No throw is due now: the turn waits for a move or its end."},
        {"A", codes::PawnMove, std::string("1;0;5"), "The move carries the throw 5, but 6 was thrown."},
        {"A", codes::PawnMove, std::string("1;0;6"), ""},
        {"A", codes::DiceRoll, std::string("4;0"), ""},
        {"A", codes::PawnMove, std::string("0;0;4"), "Pawn 0 cannot move with a 4."},
        {"A", codes::PawnMove, std::string("1;0;4"), ""},
        {"B", codes::NextPlayerTurn, int32_t{1}, "Out of turn: it is player 0's turn."},
        {"A", codes::NextPlayerTurn, int32_t{0}, ""},
        {"B", codes::DiceRoll, std::string("1;1"), ""},
    };
    for (const Step& s : steps) {
        const services::EventVerdict v = referee.onEvent(room, s.sender, s.code, s.content);
        EXPECT_EQ(v.refusal, s.refusal) << s.sender << " " << int(s.code);
        EXPECT_EQ(v.relay, std::string(s.refusal).empty());
    }
    EXPECT_EQ(referee.match()->position(0, 1), 4);
    EXPECT_FALSE(referee.takeReveal()) << "nothing to reveal";
    // Terms that would call the match off once it is under way (a loser's way to its stake back).
    EXPECT_EQ(referee.onEvent(room, "B", codes::MatchTerms, std::string("1;1;A,B")).refusal,
              "The match is under way on other terms: \"0;1;A,B\".");
    EXPECT_NE(referee.match(), nullptr) << "still refereed";
}

}  // namespace
