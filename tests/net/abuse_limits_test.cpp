// What one client may try before the server makes it wait: wrong room codes, wrong passwords, its
// share of the sign-ins under way, new accounts; and what the others of its room or address still
// get meanwhile. Quick games skip rooms whose players are all away, and a receiver that stays
// behind is cut off alone.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net_fixture.h"

namespace {

using nettest::NetWorld;
using platform::ServiceErrorCode;

int linesWith(const NetWorld& w, const std::string& part) {
    int n = 0;
    for (const auto& l : w.serverLog) n += l.find(part) != std::string::npos;
    return n;
}

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// The answer of a join by name, as the joining device hears it: "joined" or the failure's code.
std::string joinByName(NetWorld& w, platform::Device& d, const std::string& name) {
    struct Rec : platform::RoomListener {
        std::string got;
        void onJoinedRoom() override { got = "joined"; }
        void onJoinRoomFailed(const platform::ServiceStatus& s) override { got = platform::serviceErrorName(s.code); }
    } rec;
    NetWorld::rooms(d).addListener(&rec);
    NetWorld::rooms(d).joinRoom(name);
    EXPECT_TRUE(w.until([&] { return !rec.got.empty(); })) << name;
    NetWorld::rooms(d).removeListener(&rec);
    return rec.got;
}

// Wrong names are guesses. Past the free ones the guesser waits, for the right name too (a wait
// that let the right code through would tell a guesser when it hit); an address adds up the
// guesses of all its sessions; a player who only knows the code joins at once; and the wait ends.
TEST(AbuseLimits, WrongRoomCodesMakeTheGuesserWaitButNotThePlayerWithTheCode) {
    struct Case {
        const char* name;
        server::BackoffLimits perSession, perAddress;
        int guessers;            // the four wrong guesses are spread over this many sessions
        bool freshSessionWaits;  // a new session of the same address asking the right code
    };
    const Case cases[] = {
        {"one session", {3, 0.5, 0.5, 60}, {100, 0.5, 0.5, 60}, 1, false},
        {"many sessions of one address", {100, 0.5, 0.5, 60}, {3, 0.5, 0.5, 60}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetWorld w([&](server::ServerConfig& cfg) {
            cfg.abuse.roomGuessesPerSession = c.perSession;
            cfg.abuse.roomGuessesPerAddress = c.perAddress;
        });
        platform::Device& host = w.addDevice("H");
        w.online(host, "host");
        platform::RoomOptions o;
        o.maxPlayers = 4;
        NetWorld::rooms(host).createRoom("12345678", o);
        ASSERT_TRUE(w.until([&] { return NetWorld::rooms(host).inRoom(); }));
        std::vector<platform::Device*> guessers;
        for (int i = 0; i < c.guessers; ++i) {
            guessers.push_back(&w.addDevice("G" + std::to_string(i)));
            w.online(*guessers.back(), "g" + std::to_string(i));
        }
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(joinByName(w, *guessers[i % c.guessers], "0000000" + std::to_string(i)), "RoomNotFound");
        EXPECT_EQ(joinByName(w, *guessers.back(), "12345678"), "Busy");
        platform::Device& player = w.addDevice("P");
        w.online(player, "player");
        EXPECT_EQ(joinByName(w, player, "12345678"), c.freshSessionWaits ? "Busy" : "joined");
        EXPECT_EQ(linesWith(w, "names that no room has"), 1);
        pause(0.6);
        EXPECT_EQ(joinByName(w, *guessers.back(), "12345678"), "joined");
    }
}

struct Answers {
    std::vector<platform::LoginResult> got;
    std::function<void(const platform::LoginResult&)> add() {
        return [this](const platform::LoginResult& r) { got.push_back(r); };
    }
};

platform::LoginResult emailSignIn(NetWorld& w, platform::Device& d, const std::string& email,
                                  const std::string& password) {
    Answers a;
    NetWorld::backend(d).loginWithEmail(nettest::kTitle, email, password, a.add());
    EXPECT_TRUE(w.until([&] { return !a.got.empty(); }));
    return a.got.empty() ? platform::LoginResult{} : a.got.front();
}

// Wrong passwords: past the free ones the account (or the address) waits, with a clear answer and
// one log line; other accounts are not held up by an account's wait; the right password works once
// the wait is over and starts the count afresh.
TEST(AbuseLimits, WrongPasswordsMakeTheAccountOrTheAddressWait) {
    struct Case {
        const char* name;
        server::BackoffLimits perAccount, perAddress;
        bool otherAccounts;  // the wrong passwords go to different accounts
        const char* refusal;
    };
    const Case cases[] = {
        {"per account", {2, 0.5, 0.5, 60}, {100, 0.5, 0.5, 60}, false, "for this account"},
        {"per address", {100, 0.5, 0.5, 60}, {2, 0.5, 0.5, 60}, true, "from your address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetWorld w([&](server::ServerConfig& cfg) {
            cfg.abuse.passwordsPerAccount = c.perAccount;
            cfg.abuse.passwordsPerAddress = c.perAddress;
        });
        platform::Device& d = w.addDevice("A");
        Answers made;
        for (const char* email : {"dee@example.com", "eve@example.com"})
            NetWorld::backend(d).registerWithEmail(nettest::kTitle, email, "secret6", "", made.add());
        ASSERT_TRUE(w.until([&] { return made.got.size() == 2; }));
        for (int i = 0; i < 3; ++i) {
            const std::string email = c.otherAccounts ? "x" + std::to_string(i) + "@example.com" : "dee@example.com";
            EXPECT_EQ(emailSignIn(w, d, email, "wrong1").status.code, ServiceErrorCode::InvalidCredentials) << i;
        }
        const auto refused = emailSignIn(w, d, "dee@example.com", "secret6");
        EXPECT_EQ(refused.status.code, ServiceErrorCode::Busy);
        EXPECT_NE(refused.status.message.find(c.refusal), std::string::npos) << refused.status.message;
        EXPECT_EQ(emailSignIn(w, d, "eve@example.com", "secret6").status.ok(), !c.otherAccounts);
        EXPECT_EQ(linesWith(w, "wrong passwords for one account"), 1);
        pause(0.6);
        EXPECT_TRUE(emailSignIn(w, d, "DEE@example.com", "secret6").status.ok());
        if (!c.otherAccounts) {  // free failures again
            EXPECT_EQ(emailSignIn(w, d, "dee@example.com", "wrong1").status.code, ServiceErrorCode::InvalidCredentials);
        }
    }
}

// One address holds only its share of the password checks under way: the sign-ins past it are
// answered busy at once, and the share comes back as the checks end.
TEST(AbuseLimits, OneAddressHoldsOnlyItsShareOfTheSignIns) {
    NetWorld w([](server::ServerConfig& c) { c.abuse.signInsPerAddress = 2; });
    platform::Device& d = w.addDevice("A");
    w.signIn(d, "warm-up");  // the link is up: the five calls below go out together
    Answers a;
    for (int i = 0; i < 5; ++i)
        NetWorld::backend(d).loginWithEmail(nettest::kTitle, "n" + std::to_string(i) + "@example.com", "secret6",
                                            a.add());
    ASSERT_TRUE(w.until([&] { return a.got.size() == 5; }));
    int busy = 0;
    for (const auto& r : a.got) busy += r.status.code == ServiceErrorCode::Busy;
    EXPECT_EQ(busy, 3);
    EXPECT_EQ(emailSignIn(w, d, "n9@example.com", "secret6").status.code, ServiceErrorCode::InvalidCredentials);
    EXPECT_EQ(linesWith(w, "of its sign-ins under way already"), 1);
}

// New accounts from one address: a burst, then no more for a while. The guests it made still sign
// in, and an e-mail registration counts as a new account too.
TEST(AbuseLimits, AnAddressMakesOnlySoManyNewAccounts) {
    NetWorld w([](server::ServerConfig& c) {
        c.abuse.newAccountsBurst = 2;
        c.abuse.newAccountsPerHour = 2;
    });
    platform::Device& d = w.addDevice("A");
    const auto guest = [&](const std::string& id) {
        Answers a;
        NetWorld::backend(d).loginWithCustomId(nettest::kTitle, id, true, a.add());
        EXPECT_TRUE(w.until([&] { return !a.got.empty(); }));
        return a.got.front();
    };
    EXPECT_TRUE(guest("one").newlyCreated);
    EXPECT_TRUE(guest("two").newlyCreated);
    const auto third = guest("three");
    EXPECT_EQ(third.status.code, ServiceErrorCode::Busy);
    EXPECT_NE(third.status.message.find("Too many new accounts"), std::string::npos);
    const auto again = guest("one");
    EXPECT_TRUE(again.status.ok());
    EXPECT_FALSE(again.newlyCreated);
    Answers registered;
    NetWorld::backend(d).registerWithEmail(nettest::kTitle, "dee@example.com", "secret6", "", registered.add());
    ASSERT_TRUE(w.until([&] { return !registered.got.empty(); }));
    EXPECT_EQ(registered.got.front().status.code, ServiceErrorCode::Busy);
    EXPECT_GE(linesWith(w, "a new account from"), 1);
}

// A room whose only player has lost its link (its session waits for a resume) is no match for a
// quick game; once the player is back it is.
TEST(AbuseLimits, AQuickGameNeverLandsInARoomWhoseOnlyPlayerIsAway) {
    NetWorld w([](server::ServerConfig& c) { c.defaultBackgroundTimeout = 30; });
    platform::Device& a = w.addDevice("A");
    w.online(a, "a");
    platform::RoomOptions o;
    o.maxPlayers = 2;
    NetWorld::rooms(a).createRoom("", o);
    ASSERT_TRUE(w.until([&] { return NetWorld::rooms(a).inRoom(); }));
    NetWorld::link(a).cutForTest(1.0);
    ASSERT_TRUE(w.until([&] { return w.logged("its session waits for a resume"); }));
    struct Rec : platform::RoomListener {
        std::string got;
        void onJoinedRoom() override { got = "joined"; }
        void onJoinRandomFailed(const platform::ServiceStatus& s) override { got = platform::serviceErrorName(s.code); }
    };
    const auto quickGame = [&](platform::Device& d) {
        Rec rec;
        NetWorld::rooms(d).addListener(&rec);
        NetWorld::rooms(d).joinRandomRoom({});
        EXPECT_TRUE(w.until([&] { return !rec.got.empty(); }));
        NetWorld::rooms(d).removeListener(&rec);
        return rec.got;
    };
    platform::Device& b = w.addDevice("B");
    w.online(b, "b");
    EXPECT_EQ(quickGame(b), "NoMatchFound");
    ASSERT_TRUE(w.until([&] { return w.logged("resumed its session"); }, 10));
    platform::Device& c = w.addDevice("C");
    w.online(c, "c");
    EXPECT_EQ(quickGame(c), "joined");
}

// A receiver judged by how long it stays behind: one that reads nothing for a moment is kept, one
// that stays behind longer than the bound is cut off with a log line, and the others of its room
// go on receiving.
TEST(AbuseLimits, AReceiverThatStaysBehindIsCutOffAloneAndAShortStallIsKept) {
    NetWorld w([](server::ServerConfig& c) {
        c.peerTimeoutSeconds = 6;  // heartbeats every 1.5 s: the bound is 3 s
        c.slowConsumerSeconds = 3;
    });
    platform::Device& a = w.addDevice("A");
    platform::Device& b = w.addDevice("B");
    platform::Device& c = w.addDevice("C");
    w.online(a, "a");
    const std::string idb = w.online(b, "b");
    w.online(c, "c");
    nettest::RoomRecorder rc;
    NetWorld::rooms(c).addListener(&rc);
    platform::RoomOptions o;
    o.maxPlayers = 3;
    NetWorld::rooms(a).createRoom("R", o);
    ASSERT_TRUE(w.until([&] { return NetWorld::rooms(a).inRoom(); }));
    for (platform::Device* d : {&b, &c}) {
        NetWorld::rooms(*d).joinRoom("R");
        ASSERT_TRUE(w.until([&] { return NetWorld::rooms(*d).inRoom(); }));
    }
    // A sends a small event every 50 ms while B stalls.
    const auto stall = [&](double seconds) {
        w.frozen.insert(&b);
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        auto next = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < end && !w.logged("slow consumer")) {
            if (std::chrono::steady_clock::now() >= next) {
                NetWorld::rooms(a).raiseEvent(50, std::string("a move"));
                next += std::chrono::milliseconds(50);
            }
            w.frame();
            pause(0.001);
        }
        w.frozen.erase(&b);
    };
    stall(1.0);
    w.frames(30);
    EXPECT_FALSE(w.logged("slow consumer"));
    stall(5.5);
    EXPECT_EQ(linesWith(w, "not acknowledged, the oldest sent more than"), 1);
    EXPECT_TRUE(w.until([&] { return rc.has("left " + idb); }));
    const std::size_t before = rc.events.size();
    NetWorld::rooms(a).raiseEvent(51, std::string("after"));
    ASSERT_TRUE(w.until([&] { return rc.events.size() > before; }));
    EXPECT_FALSE(w.logged("was silent"));
    NetWorld::rooms(c).removeListener(&rc);
}

}  // namespace
