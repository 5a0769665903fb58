// A player away from its match: the others hear it go and come back, its turn ends after one
// countdown at the service, and its account takes the seat back with the match so far.
#include <gtest/gtest.h>

#include "rules/logged_event.h"
#include "rules/match_codes.h"
#include "services/rooms/match_log.h"
#include "tests/services/hub_fixture.h"

namespace {

using namespace servicetest;
namespace codes = rules::codes;

struct Heard : platform::RoomListener {
    std::vector<platform::RoomEvent> events;
    std::vector<std::string> notices;
    void onEvent(const platform::RoomEvent& e) override { events.push_back(e); }
    void onJoinedRoom() override { notices.push_back("joined"); }
    void onJoinRoomFailed(const platform::ServiceStatus& s) override { notices.push_back("join-failed:" + s.message); }
    void onPlayerLeftRoom(const platform::RoomPlayer& p) override { notices.push_back("gone:" + p.name); }
    void onPlayerEnteredRoom(const platform::RoomPlayer& p) override { notices.push_back("entered:" + p.name); }
    int count(uint8_t code) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](auto& e) { return e.code == code; }));
    }
    const platform::RoomEvent* last(uint8_t code) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->code == code) return &*it;
        return nullptr;
    }
};

// Two players in a refereed two-seat match (no bots), the first in id order on turn.
struct TwoInAMatch {
    World w;
    platform::Device* dev[2];
    Heard heard[2];
    std::string id[2];      // in id order: id[0] throws first
    std::string custom[2];  // their sign-in ids
    std::string room;

    // `countdownMs`: the turn countdown the devices report counting (0: they name none).
    explicit TwoInAMatch(int countdownMs = 0) {
        std::string ids[2];
        platform::Device* d[2] = {&w.addDevice("a"), &w.addDevice("b")};
        for (int i = 0; i < 2; ++i) ids[i] = w.online(*d[i], std::string("away-") + char('a' + i));
        const int first = ids[0] < ids[1] ? 0 : 1;
        for (int k = 0; k < 2; ++k) {
            dev[k] = d[(first + k) % 2];
            id[k] = ids[(first + k) % 2];
            custom[k] = std::string("away-") + char('a' + (first + k) % 2);
            World::rooms(*dev[k]).addListener(&heard[k]);
        }
        platform::RoomOptions o;
        o.maxPlayers = 2;
        o.customProperties = {{"m", std::string("ClassicTwoPlayer500")}, {"fp", int32_t{0}}};
        World::rooms(*dev[0]).createRoom("", o);
        w.frames(2);
        room = World::rooms(*dev[0]).currentRoom()->name;
        World::rooms(*dev[1]).joinRoom(room);
        w.frames(2);
        for (int k = 0; k < 2; ++k) {
            World::rooms(*dev[k]).setBackgroundTimeout(300);  // as the game asks for in a match
            World::rooms(*dev[k]).raiseEvent(codes::DiceSeed, std::string(32, k ? 'b' : 'a'));
            World::rooms(*dev[k]).raiseEvent(codes::ReadyToPlay, int32_t{0});
            World::rooms(*dev[k]).raiseEvent(
                codes::MatchTerms,
                "0;1;" + id[0] + "," + id[1] + (countdownMs ? ";" + std::to_string(countdownMs) : std::string()));
        }
        w.frames(2);
        for (auto& h : heard) h.notices.clear();
    }
    platform::RoomClient& rooms(int k) { return World::rooms(*dev[k]); }
};

// Faults targeted: a pass that comes early (before a whole countdown) or never, one that does not
// wait for a player who went away in the middle of its turn, a pass of a player who is there, and a
// pass after the service's own 20 s where the room's devices count another countdown.
TEST(AwayPlayers, TheTurnOfAPlayerAwayPassesAfterOneCountdownFromItsLastTurnEventOrItsLeaving) {
    struct Case {
        const char* what;
        double awayAfter;  // seconds into the turn
        bool away;
        int countdownMs;  // what the devices count (0: they name none, the service's default holds)
    };
    for (const Case c :
         {Case{"away from the start of its turn", 0, true, 0}, Case{"away halfway", 8, true, 0},
          Case{"there all along", 0, false, 0}, Case{"a room counting 8 s, away from the start", 0, true, 8000},
          Case{"a room counting 45 s, away halfway", 20, true, 45000}}) {
        SCOPED_TRACE(c.what);
        const double countdown = c.countdownMs ? c.countdownMs / 1000.0 : services::RoomServiceConfig{}.turnSeconds;
        TwoInAMatch m(c.countdownMs);
        m.w.seconds(c.awayAfter);
        if (c.away) m.dev[0]->setApplicationPaused(true);
        m.w.frames(2);
        EXPECT_EQ(m.heard[1].count(codes::PlayerAway), c.away ? 1 : 0);
        if (c.away) {
            EXPECT_EQ(std::get<std::string>(m.heard[1].last(codes::PlayerAway)->content), m.id[0]);
        }
        m.w.seconds(countdown - 1);
        EXPECT_EQ(m.heard[1].count(codes::TurnPassed), 0) << "passed before a whole countdown";
        m.w.seconds(1.5);
        ASSERT_EQ(m.heard[1].count(codes::TurnPassed), c.away ? 1 : 0);
        if (!c.away) continue;
        EXPECT_EQ(std::get<int32_t>(m.heard[1].last(codes::TurnPassed)->content), 0);
        // The other's turn now: it is there, so nothing passes it however long it takes.
        m.w.seconds(2 * countdown);
        EXPECT_EQ(m.heard[1].count(codes::TurnPassed), 1);
        m.rooms(1).raiseEvent(codes::NextPlayerTurn, int32_t{1});
        m.w.seconds(countdown + 1);
        EXPECT_EQ(m.heard[1].count(codes::TurnPassed), 2) << "the away player's next turn passes too";
        m.dev[0]->setApplicationPaused(false);
        m.w.frames(2);
        EXPECT_EQ(m.heard[1].count(codes::PlayerBack), 1);
        const auto refused = m.heard[1].count(codes::EventRefused);
        m.rooms(1).raiseEvent(codes::NextPlayerTurn, int32_t{1});
        m.w.frames(2);
        EXPECT_EQ(m.heard[1].count(codes::EventRefused), refused)
            << "the passes moved the service's turn on: "
            << std::get<std::string>(m.heard[1].last(codes::EventRefused)->content);
    }
}

// Faults targeted: a new app of the same account shut out of its seat (or given a second one), the
// others told that it left and entered, a log that misses or reorders what happened, a seat taken
// over from a connection that is still there.
TEST(AwayPlayers, AnAccountWhoseSeatIsAwayTakesItBackWithTheMatchSoFar) {
    TwoInAMatch m;
    m.rooms(0).raiseEvent(175 /* a chat phrase */, std::string(";D;") + m.id[0]);
    m.w.frames(2);
    const int actor = m.rooms(0).localActorNumber();
    // Another device of the same account while the seat's own connection is there: refused.
    platform::Device& again = m.w.addDevice("again");
    Heard heard;
    World::rooms(again).addListener(&heard);
    ASSERT_EQ(m.w.online(again, m.custom[0]), m.id[0]);
    World::rooms(again).joinRoom(m.room);
    m.w.frames(2);
    ASSERT_EQ(heard.notices.size(), 1u);
    EXPECT_EQ(heard.notices[0].rfind("join-failed:", 0), 0u);
    // The app is gone (its connection paused, as a killed app's is): the seat is taken back. The
    // other player is away too just now.
    m.dev[0]->setApplicationPaused(true);
    m.dev[1]->setApplicationPaused(true);
    m.w.frames(2);
    World::rooms(again).joinRoom(m.room);
    m.w.frames(2);
    ASSERT_TRUE(World::rooms(again).inRoom());
    EXPECT_EQ(World::rooms(again).localActorNumber(), actor);
    EXPECT_EQ(World::rooms(again).currentRoom()->playerCount(), 2);
    std::vector<rules::LogEntry> log;
    for (const auto& e : heard.events)
        if (e.code == codes::LoggedEvent) log.push_back(*rules::unpackLogEntry(std::get<std::string>(e.content)));
    ASSERT_NE(heard.last(codes::LogEnd), nullptr);
    EXPECT_EQ(std::get<int32_t>(heard.last(codes::LogEnd)->content), static_cast<int32_t>(log.size()));
    std::vector<std::string> seen;
    for (const auto& e : log) seen.push_back(std::to_string(e.code) + (e.sender == m.id[0] ? ":me" : ":other"));
    // The chat phrase is not the match's: it stays out of the log.
    EXPECT_EQ(seen, (std::vector<std::string>{"180:me", "179:me", "185:me", "180:other", "179:other", "185:other"}));
    ASSERT_NE(heard.last(codes::PlayerAway), nullptr) << "not told who is away now";
    EXPECT_EQ(std::get<std::string>(heard.last(codes::PlayerAway)->content), m.id[1]);
    m.dev[1]->setApplicationPaused(false);
    m.w.frames(2);
    EXPECT_EQ(m.heard[1].count(codes::PlayerBack), 1);
    EXPECT_TRUE(m.heard[1].notices.empty()) << m.heard[1].notices.front();
    // The seat plays on from the new app: its throw request is answered there.
    World::rooms(again).raiseEvent(codes::DrawThrow, int32_t{0});
    m.w.frames(2);
    EXPECT_EQ(heard.count(codes::ThrowDrawn), 1);
}

// Faults targeted: a log entry whose content changes kind or loses a ";" on the way, its sender's
// actor lost (a match kept from the log could not tell who did what), a malformed entry taken as a
// valid one.
TEST(AwayPlayers, LogEntriesKeepTheirContentThroughTheirTextForm) {
    const std::vector<rules::LogEntry> entries = {
        {false, 175, std::string(";D;;x"), "p1", 2, 0}, {false, 172, int32_t{-3}, "p1", 2, 0},
        {false, 179, std::monostate{}, "p2", 3, 0},     {true, 0, std::monostate{}, "p2", 3, 0},
        {false, 183, std::string("ab"), "", 0, 0},
    };
    for (const auto& e : entries) {
        const std::string text = rules::packLogEntry(e);
        const auto back = rules::unpackLogEntry(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(back->departure, e.departure) << text;
        EXPECT_EQ(back->code, e.code) << text;
        EXPECT_EQ(back->content, e.content) << text;
        EXPECT_EQ(back->sender, e.sender) << text;
        EXPECT_EQ(back->actor, e.actor) << text;
    }
    for (const char* bad : {"", "50", "50;x;p;1;1", "300;i;p;1;1", "50;i;p;1;", "50;i;p;1;1x", "50;n;p;1;1",
                            "a;t;p;1;x", "50;i;p;1", "50;i;p;;1", "50;i;p;-1;1", "50;i;p;x;1"})
        EXPECT_FALSE(rules::unpackLogEntry(bad)) << bad;
}

// Faults targeted: a log that grows without bound (entries or bytes), or that goes on after a gap
// as if it were whole.
TEST(AwayPlayers, TheLogStopsAtItsBoundsAndSaysSo) {
    services::MatchLog byCount(3, 1 << 20);
    for (int i = 0; i < 5; ++i) byCount.event("p", 1, 50, std::string("1;0"), i);
    EXPECT_EQ(byCount.size(), 3u);
    EXPECT_TRUE(byCount.truncated());
    services::MatchLog byBytes(100, 3 * sizeof(rules::LogEntry));
    byBytes.event("p", 1, 50, std::string(2 * sizeof(rules::LogEntry), 'x'), 0);
    byBytes.event("p", 1, 50, std::string("1;0"), 1);  // would fit, but after a gap
    EXPECT_EQ(byBytes.size(), 0u);
    EXPECT_TRUE(byBytes.truncated());
    services::MatchLog roomy;
    roomy.departure("p", 1, 0);
    EXPECT_FALSE(roomy.truncated());
    EXPECT_GT(roomy.bytes(), 0u);
}

}  // namespace
