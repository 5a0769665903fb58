// Abuse of the accounts, chat and records of a ludo-server in a process of its own, each attacker
// from a loopback address of its own, while two honest players of one room play on: every attempt
// past its limit is refused with a clear answer, the log has one line a burst, the honest players'
// moves keep their pace, and honest sign-ins still go through.
#include <gtest/gtest.h>

#include <map>

#include "raw_client.h"
#include "server_process.h"

namespace {

using nettest::NetWorld;
using platform::ServiceErrorCode;
using proctest::HonestPair;
using proctest::kHonestP99Ms;
using proctest::PhaseFigures;
using proctest::RawClient;
using proctest::ServerProcess;
namespace msg = wire::backend;

// The replies to the calls `ids` of `c`, as they come within `seconds`.
std::map<uint32_t, wire::BackendReply> replies(RawClient& c, std::size_t count, double seconds = 20) {
    std::map<uint32_t, wire::BackendReply> out;
    const auto end = proctest::Clock::now() + std::chrono::duration<double>(seconds);
    while (out.size() < count && proctest::Clock::now() < end) {
        const auto f = c.next(0.1);
        if (!f) {
            if (c.ended()) break;
            continue;
        }
        if (f->kind != wire::Kind::BackendReply) continue;
        if (auto r = wire::readBackendReply(f->payload)) out[r->id] = *r;
    }
    return out;
}

int withCode(const std::map<uint32_t, wire::BackendReply>& rs, ServiceErrorCode code, const std::string& text = {}) {
    int n = 0;
    for (const auto& [id, r] : rs) n += r.status.code == code && r.status.message.find(text) != std::string::npos;
    return n;
}

TEST(AbuseOnAServerProcess, EachAbuseIsRefusedAndHonestPlayersGoOn) {
    ServerProcess srv;
    ASSERT_TRUE(srv.up()) << "ludo-server did not start";
    NetWorld w;
    w.config.port = srv.port;
    HonestPair honest(w, srv);
    honest.phase("no attack", 1);

    // Social identities asked for without a sign-in, 200 at once: a few are made, the rest refused.
    {
        RawClient c(srv.port, "127.0.0.3");
        ASSERT_TRUE(c.hello());
        int sent = 0;
        const PhaseFigures f = honest.phase("social identities flood", 1, [&] {
            for (int i = 0; i < 20 && sent < 200; ++i)
                c.send(msg::CreateSocialIdentity{"ghost " + std::to_string(sent++)});
        });
        const auto rs = replies(c, 200);
        ASSERT_EQ(rs.size(), 200u);
        const int made = withCode(rs, ServiceErrorCode::Ok);
        EXPECT_GE(made, 1);
        EXPECT_LE(made, 11);  // a burst of ten, one more every ten seconds
        EXPECT_EQ(withCode(rs, ServiceErrorCode::Busy, "Too many new identities from your address"), 200 - made);
        EXPECT_EQ(srv.linesWith("a social identity from 127.0.0.3 was refused"), 1);
        EXPECT_LT(f.p99Ms, kHonestP99Ms);
        EXPECT_LT(f.cpuShare, 0.5);
    }

    // A signed-in device may make the identities it needs, without a rate: 100 at once cost the
    // store, never the loop, and another player's sign-in goes through among them.
    {
        RawClient c(srv.port, "127.0.0.9");
        ASSERT_TRUE(c.hello());
        ASSERT_TRUE(c.signIn(nettest::kTitle, "identity-maker"));
        for (int i = 0; i < 100; ++i) c.send(msg::CreateSocialIdentity{"friend " + std::to_string(i)});
        RawClient other(srv.port, "127.0.0.10");
        ASSERT_TRUE(other.hello());
        double signInMs = -1;
        std::map<uint32_t, wire::BackendReply> rs;
        const PhaseFigures f = honest.during("100 identities, signed in", 0, [&] {
            const auto at = proctest::Clock::now();
            if (other.signIn(nettest::kTitle, "bystander"))
                signInMs = std::chrono::duration<double, std::milli>(proctest::Clock::now() - at).count();
            rs = replies(c, 100, 60);
        });
        ASSERT_EQ(rs.size(), 100u);
        // A session's calls wait in the store's queue up to its share; the rest are refused at once.
        const int made = withCode(rs, ServiceErrorCode::Ok);
        EXPECT_GE(made, 64);
        EXPECT_EQ(withCode(rs, ServiceErrorCode::Unavailable, "Too many requests at once"), 100 - made);
        EXPECT_GE(signInMs, 0) << "the other player did not sign in";
        std::printf("a sign-in among 100 identities being made: %.0f ms\n", signInMs);
        testing::Test::RecordProperty("sign-in among identities ms", std::to_string(signInMs));
        EXPECT_LT(f.p99Ms, kHonestP99Ms);
    }

    // One address fills the sign-in queue with wrong passwords: it holds its share, and an honest
    // player of another address registers and signs in meanwhile.
    {
        RawClient hog(srv.port, "127.0.0.4");
        ASSERT_TRUE(hog.hello());
        for (int i = 0; i < 64; ++i)
            hog.send(msg::LoginWithEmail{nettest::kTitle, "nobody" + std::to_string(i) + "@example.org", "wrong1"});
        RawClient player(srv.port, "127.0.0.5");
        ASSERT_TRUE(player.hello());
        std::optional<wire::BackendReply> registered, signedIn;
        const PhaseFigures f = honest.during("sign-in queue hog", 0, [&] {
            registered = player.call(msg::RegisterWithEmail{nettest::kTitle, "honest@example.org", "secret6", ""});
            signedIn = player.call(msg::LoginWithEmail{nettest::kTitle, "honest@example.org", "secret6"});
        });
        ASSERT_TRUE(registered && signedIn);
        EXPECT_TRUE(registered->status.ok()) << registered->status.message;
        EXPECT_TRUE(signedIn->status.ok()) << signedIn->status.message;
        const auto rs = replies(hog, 64);
        ASSERT_EQ(rs.size(), 64u);
        EXPECT_EQ(withCode(rs, ServiceErrorCode::InvalidCredentials) + withCode(rs, ServiceErrorCode::Busy), 64);
        EXPECT_GE(withCode(rs, ServiceErrorCode::Busy, "Too many sign-ins from your address at once"), 64 - 8);
        EXPECT_EQ(srv.linesWith("an e-mail sign-in from 127.0.0.4 was refused"), 1);
        EXPECT_LT(f.p99Ms, kHonestP99Ms);
        // The address's share of checks keeps the hashing pool (four threads at most) busy, no more.
        EXPECT_LT(f.cpuShare, 4.5);
    }

    // New guest accounts from one address: twenty, then a clear refusal; its guests still sign in.
    {
        RawClient c(srv.port, "127.0.0.6");
        ASSERT_TRUE(c.hello());
        std::vector<platform::ServiceStatus> got;
        std::optional<wire::BackendReply> again;
        const PhaseFigures f = honest.during("new guests from one address", 0.5, [&] {
            for (int i = 0; i < 22; ++i) {
                const auto r = c.call(msg::LoginWithCustomId{nettest::kTitle, "guest-" + std::to_string(i), true});
                if (r) got.push_back(r->status);
            }
            again = c.call(msg::LoginWithCustomId{nettest::kTitle, "guest-0", true});
        });
        ASSERT_EQ(got.size(), 22u);
        EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const auto& st) { return st.ok(); }), 20);
        EXPECT_EQ(got.back().code, ServiceErrorCode::Busy);
        EXPECT_NE(got.back().message.find("Too many new accounts"), std::string::npos) << got.back().message;
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->status.ok()) << again->status.message;
        EXPECT_EQ(srv.linesWith("a new account from 127.0.0.6 was refused"), 1);
        EXPECT_LT(f.p99Ms, kHonestP99Ms);
        EXPECT_LT(f.cpuShare, 0.5);
    }

    // Recovery mails: a few an address, and the same reply whether or not the address has an account.
    {
        RawClient c(srv.port, "127.0.0.7");
        ASSERT_TRUE(c.hello());
        std::vector<platform::ServiceStatus> got;
        const PhaseFigures f = honest.during("recovery mails", 0.5, [&] {
            for (int i = 0; i < 8; ++i) {
                const std::string to = i % 2 ? "honest@example.org" : "none" + std::to_string(i) + "@example.org";
                if (const auto r = c.call(msg::SendAccountRecoveryEmail{nettest::kTitle, to})) got.push_back(r->status);
            }
        });
        ASSERT_EQ(got.size(), 8u);
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(got[i].ok()) << i << ": " << got[i].message;
        EXPECT_EQ(got[0].message, got[1].message);
        for (int i = 5; i < 8; ++i) EXPECT_EQ(got[i].code, ServiceErrorCode::Busy) << i;
        EXPECT_NE(got[7].message.find("Too many recovery mails"), std::string::npos);
        EXPECT_EQ(srv.linesWith("a recovery mail from 127.0.0.7 was refused"), 1);
        EXPECT_LT(f.p99Ms, kHonestP99Ms);
        EXPECT_LT(f.cpuShare, 0.5);
    }

    // A client writes its own balance: refused, and the balance stays.
    {
        RawClient c(srv.port, "127.0.0.8");
        ASSERT_TRUE(c.hello());
        ASSERT_TRUE(c.signIn(nettest::kTitle, "rich"));
        const auto coins = [&] {
            const auto r = c.call(msg::GetUserData{});
            return r && r->data.count("Coins") ? r->data.at("Coins") : std::string("none");
        };
        const std::string before = coins();
        EXPECT_NE(before, "none");
        const std::vector<std::string> forgeries = {"99999999", "-5", std::string(10000, '9')};
        std::vector<platform::ServiceStatus> got;
        std::vector<std::string> after;
        std::optional<wire::BackendReply> level;
        const PhaseFigures f = honest.during("a client's own balance", 0.5, [&] {
            for (const auto& forged : forgeries) {
                msg::UpdateUserData u;
                u.data = {{"Coins", forged}, {"Level", "3"}};
                if (const auto r = c.call(u)) got.push_back(r->status);
                after.push_back(coins());
            }
            level = c.call(msg::GetUserData{});
        });
        ASSERT_EQ(got.size(), forgeries.size());
        for (std::size_t i = 0; i < forgeries.size(); ++i) {
            EXPECT_EQ(got[i].code, ServiceErrorCode::NotAllowed) << forgeries[i].substr(0, 10);
            EXPECT_FALSE(got[i].message.empty());
            EXPECT_EQ(after[i], before) << forgeries[i].substr(0, 10);
        }
        EXPECT_LT(f.p99Ms, kHonestP99Ms);
        ASSERT_TRUE(level);
        EXPECT_EQ(level->data.count("Level"), 0u) << "nothing of a refused write is stored";
    }

    // Chat: channels capped per connection, private messages and status watches only between friends,
    // and the invitations channel written only by the service.
    {
        struct Rec : platform::ChatListener {
            bool connected = false;
            std::size_t subscribed = 0;
            std::vector<std::string> got;
            void onConnected() override { connected = true; }
            void onSubscribed(const std::vector<std::string>& c) override { subscribed += c.size(); }
            void onPrivateMessage(const std::string& sender, const std::string& m) override {
                got.push_back(sender + ":" + m);
            }
            void onStatusUpdate(const std::string& user, int status, bool, const std::string&) override {
                got.push_back(user + " status " + std::to_string(status));
            }
            void onChannelMessages(const std::string& channel, const std::vector<std::string>&,
                                   const std::vector<std::string>& ms) override {
                for (const auto& m : ms) got.push_back(channel + ":" + m);
            }
        } bad, victim;
        platform::Device& m = w.addDevice("chatter");
        platform::Device& v = w.addDevice("victim");
        w.signIn(m, "chatter");
        const std::string idv = w.signIn(v, "victim");
        for (auto [d, rec] : {std::pair{&m, &bad}, std::pair{&v, &victim}}) {
            NetWorld::chat(*d).addListener(rec);
            platform::ChatConnectSettings s;
            s.appId = nettest::kRoomApp;
            s.userId = NetWorld::backend(*d).playFabId();
            s.authParameters = {{"username", s.userId}, {"Token", w.roomToken(*d)}};
            NetWorld::chat(*d).connect(s);
        }
        const auto serviced = [&](const std::function<bool()>& done, double seconds = 5) {
            return w.until(
                [&] {
                    NetWorld::chat(m).service();
                    NetWorld::chat(v).service();
                    return done();
                },
                seconds);
        };
        ASSERT_TRUE(serviced([&] { return bad.connected && victim.connected; }));
        NetWorld::chat(v).subscribe({"invitationsChannel"});
        std::vector<std::string> many = {"invitationsChannel"};
        for (int i = 0; i < 1000; ++i) many.push_back("hoard-" + std::to_string(i));
        NetWorld::chat(m).subscribe(many);
        ASSERT_TRUE(serviced([&] { return bad.subscribed > 0 && victim.subscribed > 0; }));
        EXPECT_LE(bad.subscribed, 16u);
        NetWorld::chat(m).publishMessage("invitationsChannel", "INVITE_TO_PLAY_PRIVATE;Mallory;500;00000000");
        NetWorld::chat(m).sendPrivateMessage(idv, "buy coins at example.org");
        NetWorld::chat(m).addFriends({idv});  // to watch a stranger's status
        ASSERT_TRUE(serviced([&] {
            return srv.linesWith("its target is not a friend of the sender") > 0 &&
                   srv.linesWith("status watches of a session from") > 0;
        }));
        NetWorld::chat(v).setOnlineStatus(2, "in a match");
        serviced([] { return false; }, 0.5);  // a little while for anything that would arrive
        EXPECT_TRUE(victim.got.empty()) << victim.got.front();
        EXPECT_TRUE(bad.got.empty()) << bad.got.front();
        EXPECT_EQ(srv.linesWith("into the invitations channel was dropped"), 1);
        for (const std::string told : {"Only the game writes into the invitations channel", "Private messages go only",
                                       "Only your friends' status can be watched"})
            EXPECT_TRUE(std::any_of(w.traces["chatter"].begin(), w.traces["chatter"].end(), [&](const std::string& l) {
                return l.find(told) != std::string::npos;
            })) << told;
    }

    honest.expectStillTogether();
}

}  // namespace
