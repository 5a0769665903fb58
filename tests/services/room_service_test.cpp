// Contract of the room service as the game uses it: matching, joining, master switch, event relay,
// background time-out and token checks, through the embedded hub on real devices.
#include <gtest/gtest.h>

#include <map>

#include "tests/services/hub_fixture.h"

namespace {

using namespace servicetest;
using platform::ServiceErrorCode;

// The tag in front keeps the kinds apart: the number 1 gives "int:1" and the text "1" gives
// "text:1", so content that changed its kind on the way fails the comparison. The last line may
// call std::get because empty and integer content have returned by then.
std::string describe(const platform::EventContent& c) {
    if (std::holds_alternative<std::monostate>(c)) return "none";
    if (const auto* i = std::get_if<int32_t>(&c)) return "int:" + std::to_string(*i);
    return "text:" + std::get<std::string>(c);
}

// Records what the room service told one device, in order.
struct Recorder : platform::RoomListener {
    // Callbacks in the order they came. Several tests compare the whole log, so room lists and
    // events are kept out of it, in roomLists and events.
    std::vector<std::string> log;
    std::vector<platform::RoomEvent> events;
    int roomLists = 0;
    // Set by RoomServiceTest::add only. A test that registers a bare Recorder leaves it null, and
    // onCreatedRoom then notes "no room".
    platform::RoomClient* client = nullptr;
    std::string createdSeen;
    // Overwritten by each failure and never reset, not even where a test clears the log. A check
    // on it proves something new only if the expected code differs from the one before, or if the
    // log is checked as well.
    ServiceErrorCode lastFailure = ServiceErrorCode::Ok;
    std::string lastMessage;

    void onConnectedToMaster() override { log.push_back("master"); }
    void onJoinedLobby() override { log.push_back("lobby"); }
    void onRoomListUpdate(const std::vector<platform::RoomInfo>&) override { ++roomLists; }
    // What the creator sees of its room when told of the creation (the private code is its name).
    void onCreatedRoom() override {
        log.push_back("created");
        // Read inside the callback, not afterwards, so that createdSeen shows whether the room and
        // the master role are already in place when the creator is told.
        const platform::RoomState* room = client ? client->currentRoom() : nullptr;
        createdSeen = room ? room->name + (client->isMasterClient() ? " as master" : " not master") : "no room";
    }
    void onJoinedRoom() override { log.push_back("joined"); }
    void onLeftRoom() override { log.push_back("left-room"); }
    void onCreateRoomFailed(const platform::ServiceStatus& s) override { failed("create-failed", s); }
    void onJoinRoomFailed(const platform::ServiceStatus& s) override { failed("join-failed", s); }
    void onJoinRandomFailed(const platform::ServiceStatus& s) override { failed("random-failed", s); }
    void onPlayerEnteredRoom(const platform::RoomPlayer& p) override { log.push_back("entered:" + p.name); }
    void onPlayerLeftRoom(const platform::RoomPlayer& p) override { log.push_back("gone:" + p.name); }
    void onMasterClientSwitched(const platform::RoomPlayer& p) override { log.push_back("master:" + p.name); }
    void onEvent(const platform::RoomEvent& e) override { events.push_back(e); }
    // The cause is logged as its enum number, so a test that looks for it must build the line with
    // the same cast.
    void onDisconnected(platform::DisconnectCause c) override {
        log.push_back("disconnected:" + std::to_string(static_cast<int>(c)));
    }
    void failed(const char* what, const platform::ServiceStatus& s) {
        log.push_back(what);
        lastFailure = s.code;
        lastMessage = s.message;
    }
    // Compares whole lines over everything logged since the last clear. A test that repeats a step
    // must clear the log first, or an old line will satisfy the check.
    bool saw(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
};

// The room client holds the address of rec as its listener, so a Player must not be copied or
// moved once add() has registered it.
struct Player {
    platform::Device* device;
    std::string id;
    Recorder rec;
    platform::RoomClient& rooms() { return World::rooms(*device); }
};

class RoomServiceTest : public ::testing::Test {
protected:
    // Brings a new device online with its recorder attached. The listener goes in before online(),
    // so what signing in reports is logged too, and tests that compare the whole log clear it
    // first. The id that online() returns, not the name given here, is what other players see in
    // "entered:" and "gone:" lines.
    Player& add(const std::string& name) {
        auto p = std::make_unique<Player>();
        p->device = &world.addDevice(name);
        World::rooms(*p->device).addListener(&p->rec);
        p->rec.client = &World::rooms(*p->device);
        p->id = world.online(*p->device, "custom-" + name);
        players.push_back(std::move(p));
        return *players.back();
    }

    World world;
    // Pointers, because the vector reallocates as players are added: the references add() returned
    // and the registered &rec stay good while only the pointers move.
    std::vector<std::unique_ptr<Player>> players;
};

// The properties cover three situations: "m" is set and listed, "bt" and "fp" are set but not
// listed, and "v" is listed but never set. The lobby must therefore show "m" alone, while a random
// join may still match on "fp".
platform::RoomOptions quickGame(const std::string& m, int maxPlayers = 2) {
    platform::RoomOptions o;
    o.maxPlayers = maxPlayers;
    o.customProperties = {{"m", m}, {"bt", std::string("1,2;2.0,2.1")}, {"fp", int32_t{1}}};
    o.lobbyProperties = {"m", "v"};
    return o;
}

// Which random joins find the room: a different stake, kind of value, or a full, closed or hidden
// room must never match.
TEST_F(RoomServiceTest, RandomJoinMatchesOnlyEqualPropertiesOfOpenVisibleRooms) {
    struct Case {
        const char* name;
        platform::RoomProperties filter;
        // A plain function pointer, so the lambdas in the table cannot capture anything; all they
        // need comes in as parameters.
        void (*prepare)(Player& owner, Player& extra, World& world);
        bool joins;
    };
    auto nothing = [](Player&, Player&, World&) {};
    const std::vector<Case> cases = {
        {"same key", {{"m", std::string("ClassicTwoPlayer500")}}, nothing, true},
        {"subset of the room's properties", {{"fp", int32_t{1}}}, nothing, true},
        {"different stake", {{"m", std::string("ClassicTwoPlayer1000")}}, nothing, false},
        {"different mode", {{"m", std::string("QuickTwoPlayer500")}}, nothing, false},
        {"integer against text", {{"fp", std::string("1")}}, nothing, false},
        {"key the room lacks", {{"m", std::string("ClassicTwoPlayer500")}, {"pc", int32_t{500}}}, nothing, false},
        {"full room",
         {{"m", std::string("ClassicTwoPlayer500")}},
         [](Player&, Player& extra, World& w) {
             // quickGame allows two players by default, so the owner and this one fill the room
             // before the seeker tries.
             extra.rooms().joinRandomRoom({{"m", std::string("ClassicTwoPlayer500")}});
             w.frames(2);
         },
         false},
        {"closed room",
         {{"m", std::string("ClassicTwoPlayer500")}},
         [](Player& owner, Player&, World& w) {
             owner.rooms().setRoomOpen(false);
             w.frames(2);
         },
         false},
        {"hidden room",
         {{"m", std::string("ClassicTwoPlayer500")}},
         [](Player& owner, Player&, World& w) {
             owner.rooms().setRoomVisible(false);
             w.frames(2);
         },
         false},
    };
    Player& owner = add("owner");
    Player& extra = add("extra");
    Player& seeker = add("seeker");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With an empty name the test does not know what the room is called, so the seeker's room
        // is later compared with the owner's own view of it.
        owner.rooms().createRoom("", quickGame("ClassicTwoPlayer500"));
        world.frames(2);
        ASSERT_TRUE(owner.rooms().inRoom());
        c.prepare(owner, extra, world);
        // saw() searches the whole log, so a "random-failed" left from an earlier case would make
        // this one pass by itself.
        seeker.rec.log.clear();
        seeker.rooms().joinRandomRoom(c.filter);
        world.frames(2);
        EXPECT_EQ(seeker.rooms().inRoom(), c.joins);
        if (c.joins) {
            EXPECT_EQ(seeker.rooms().currentRoom()->name, owner.rooms().currentRoom()->name);
            EXPECT_TRUE(owner.rec.saw("entered:" + seeker.id));
        } else {
            EXPECT_TRUE(seeker.rec.saw("random-failed"));
            EXPECT_EQ(seeker.rec.lastFailure, ServiceErrorCode::NoMatchFound);
        }
        // The three players are reused for every case, so each must be out of its room before the
        // next one starts.
        for (Player* p : {&owner, &extra, &seeker})
            if (p->rooms().inRoom()) p->rooms().leaveRoom();
        world.frames(2);
        for (Player* p : {&owner, &extra, &seeker}) {
            // Leaving a room ends on the master server, not in the lobby, so everyone joins the
            // lobby again to start the next case from the same state.
            p->rooms().joinLobby();
            world.frames(2);
        }
        // A room left over from this case could answer the next case's random join and turn an
        // expected failure into a match.
        ASSERT_EQ(world.hub->rooms().roomCount(), 0u);
    }
}

// One room is taken through its states in turn: name taken, hidden, full, then closed. Each
// refusal expects a different code from the one that player got before, so a stale lastFailure
// cannot pass for a new one.
TEST_F(RoomServiceTest, JoinByNameFailsWithCodeAndMessageForMissingFullOrClosedRooms) {
    Player& owner = add("owner");
    Player& second = add("second");
    Player& late = add("late");
    platform::RoomOptions privateRoom;
    privateRoom.maxPlayers = 2;
    privateRoom.customProperties = {{"pc", int32_t{500}}};
    privateRoom.lobbyProperties = {"pc"};
    owner.rooms().createRoom("01234567", privateRoom);
    world.frames(2);
    ASSERT_TRUE(owner.rec.saw("created"));
    EXPECT_EQ(owner.rec.createdSeen, "01234567 as master");
    EXPECT_TRUE(owner.rooms().isMasterClient());

    // A taken name fails to create.
    second.rooms().createRoom("01234567", privateRoom);
    world.frames(2);
    EXPECT_TRUE(second.rec.saw("create-failed"));
    EXPECT_EQ(second.rec.lastFailure, ServiceErrorCode::RoomNameTaken);

    late.rooms().joinRoom("99999999");
    world.frames(2);
    EXPECT_EQ(late.rec.lastFailure, ServiceErrorCode::RoomNotFound);
    EXPECT_FALSE(late.rec.lastMessage.empty());

    // Hidden is not closed: a room can still be joined by its name.
    owner.rooms().setRoomVisible(false);
    // The room holds two, so this join also fills it, which the RoomFull check below depends on.
    second.rooms().joinRoom("01234567");
    world.frames(2);
    EXPECT_TRUE(second.rooms().inRoom());
    EXPECT_EQ(second.rooms().currentRoom()->players.size(), 2u);
    EXPECT_FALSE(second.rooms().isMasterClient());

    late.rooms().joinRoom("01234567");
    world.frames(2);
    EXPECT_EQ(late.rec.lastFailure, ServiceErrorCode::RoomFull);

    // The second player has to leave first: with one of two seats free, being closed is the only
    // reason left to refuse the late player.
    second.rooms().leaveRoom();
    owner.rooms().setRoomOpen(false);
    world.frames(2);
    late.rooms().joinRoom("01234567");
    world.frames(2);
    EXPECT_EQ(late.rec.lastFailure, ServiceErrorCode::RoomClosed);
    EXPECT_FALSE(late.rooms().inRoom());
    // Leaving returns to the master server.
    EXPECT_TRUE(second.rec.saw("left-room"));
    // The end of the log is checked as well as the presence of "left-room", because the return to
    // the master server must be the last thing reported.
    EXPECT_EQ(second.rec.log.back(), "master");
    EXPECT_EQ(second.rooms().state(), platform::RoomClientState::ConnectedToMaster);
}

TEST_F(RoomServiceTest, LobbyListsVisibleRoomsWithTheirListedPropertiesOnly) {
    Player& owner = add("owner");
    Player& watcher = add("watcher");
    owner.rooms().createRoom("", quickGame("QuickFourPlayer2000", 4));
    world.frames(2);
    // The watcher never calls joinLobby here, so this relies on add() leaving a player in the
    // lobby. The list holds one room because the owner's is the only one in this world.
    ASSERT_EQ(watcher.rooms().roomList().size(), 1u);
    const platform::RoomInfo& info = watcher.rooms().roomList()[0];
    EXPECT_EQ(info.playerCount, 1);
    EXPECT_EQ(info.maxPlayers, 4);
    EXPECT_EQ(info.customProperties.size(), 1u);  // "m" only: "v" is unset, "bt" and "fp" unlisted
    EXPECT_EQ(std::get<std::string>(info.customProperties.at("m")), "QuickFourPlayer2000");
    owner.rooms().setRoomVisible(false);
    world.frames(2);
    EXPECT_TRUE(watcher.rooms().roomList().empty());
}

// A service whose lists are gathered sends a burst of changes as one list, when asked to.
TEST_F(RoomServiceTest, GatheredListsGoOutOnceForABurstOfChanges) {
    Player& watcher = add("watcher");
    std::vector<Player*> owners;
    for (int i = 0; i < 5; ++i) owners.push_back(&add("owner" + std::to_string(i)));
    // Switched on only after everyone is online, so that from here on a list goes out when
    // publishPendingRoomList() is called and not with each change.
    world.hub->rooms().setListsGathered(true);
    // Lists may already have arrived while the players came online, so later counts are measured
    // from this number and not from zero.
    const int before = watcher.rec.roomLists;
    for (Player* o : owners) o->rooms().createRoom("", quickGame("QuickFourPlayer2000", 4));
    world.frames(3);
    for (Player* o : owners) ASSERT_TRUE(o->rooms().inRoom());
    // The five rooms exist by now, as the loop above asserts, so an unchanged count means the list
    // was held back and not that there was nothing to tell.
    EXPECT_EQ(watcher.rec.roomLists, before);
    EXPECT_TRUE(watcher.rooms().roomList().empty());
    world.hub->rooms().publishPendingRoomList();
    world.frames(2);
    EXPECT_EQ(watcher.rec.roomLists, before + 1);
    EXPECT_EQ(watcher.rooms().roomList().size(), 5u);
    world.hub->rooms().publishPendingRoomList();  // nothing changed since: nothing to send
    world.frames(2);
    EXPECT_EQ(watcher.rec.roomLists, before + 1);
}

// The players join one at a time with frames between, which fixes the order of their presence: a,
// b, c. When a leaves, b must become master for both who remain, and c must not.
TEST_F(RoomServiceTest, MasterLeavingHandsMasterToTheLongestPresentPlayer) {
    Player& a = add("a");
    Player& b = add("b");
    Player& c = add("c");
    a.rooms().createRoom("", quickGame("ClassicFourPlayer100", 4));
    world.frames(2);
    b.rooms().joinRandomRoom({{"m", std::string("ClassicFourPlayer100")}});
    world.frames(2);
    c.rooms().joinRandomRoom({{"m", std::string("ClassicFourPlayer100")}});
    world.frames(2);
    ASSERT_TRUE(c.rooms().inRoom());
    // A reference into the client's live room state, which also hides the fixture's own players
    // member. It is used only before a leaves; later checks fetch the room again.
    const auto& players = c.rooms().currentRoom()->players;
    ASSERT_EQ(players.size(), 3u);
    EXPECT_EQ(players[0].name, a.id);
    EXPECT_LT(players[0].actorNumber, players[1].actorNumber);
    EXPECT_TRUE(a.rooms().isMasterClient());
    EXPECT_FALSE(b.rooms().isMasterClient());

    b.rec.log.clear();
    c.rec.log.clear();
    a.rooms().leaveRoom();
    world.frames(2);
    for (Player* p : {&b, &c}) {
        // The exact log fixes the order too: the departure is reported before the new master, and
        // nothing else comes with them.
        EXPECT_EQ(p->rec.log, (std::vector<std::string>{"gone:" + a.id, "master:" + b.id})) << p->device->name();
        EXPECT_EQ(p->rooms().currentRoom()->players.size(), 2u);
    }
    EXPECT_TRUE(b.rooms().isMasterClient());
    EXPECT_FALSE(c.rooms().isMasterClient());
}

// A thousand events from four senders arrive at each other player in sending order, stamped with
// the true sender, and never come back to their sender.
TEST_F(RoomServiceTest, ThousandEventsArriveInOrderStampedAndNeverEchoed) {
    std::vector<Player*> room;
    for (const char* n : {"p0", "p1", "p2", "p3"}) room.push_back(&add(n));
    room[0]->rooms().createRoom("", quickGame("ClassicFourPlayer500", 4));
    world.frames(2);
    for (int i = 1; i < 4; ++i) {
        room[static_cast<std::size_t>(i)]->rooms().joinRoom(room[0]->rooms().currentRoom()->name);
        world.frames(2);
    }
    // Received events carry an actor number, while the expected list uses positions in room, so
    // this map translates. Two players with the same number would overwrite one entry, which the
    // size check of 4 catches.
    std::map<int, std::size_t> actorToPlayer;
    for (std::size_t i = 0; i < 4; ++i) actorToPlayer[room[i]->rooms().localActorNumber()] = i;
    ASSERT_EQ(actorToPlayer.size(), 4u);

    std::vector<std::pair<std::size_t, platform::EventContent>> sent;
    for (int n = 0; n < 1000; ++n) {
        // A fixed but uneven choice of sender, the same on every run: n = 0 to 5 gives players 0,
        // 3, 2, 2, 1, 0. Some senders thus speak twice in a row and others take turns.
        const std::size_t from = static_cast<std::size_t>((n * 7 + n / 3) % 4);
        // Stays empty when n % 3 is 2, so events without content are sent as well as numbers and
        // texts.
        platform::EventContent content;
        if (n % 3 == 0)
            content = int32_t{n};
        else if (n % 3 == 1)
            content = std::to_string(n) + ";" + room[from]->id;  // text naming someone
        sent.emplace_back(from, content);
        room[from]->rooms().raiseEvent(static_cast<uint8_t>(50 + n % 3), content);
        // True for n = 0, 97, 194 and so on up to 970, so the events are spread over eleven frames
        // here besides the two that follow the loop.
        if (n % 97 == 0) world.frame();  // some land in later frames
    }
    world.frames(2);
    for (std::size_t r = 0; r < 4; ++r) {
        // The expected list follows the order over all senders together, not just within each one.
        // The receiver's own events are left out, so an echo would make got longer and fail the
        // comparison.
        std::vector<std::string> expected, got;
        for (std::size_t n = 0; n < sent.size(); ++n)
            if (sent[n].first != r)
                expected.push_back(std::to_string(sent[n].first) + "/" + std::to_string(50 + n % 3) + "/" +
                                   describe(sent[n].second));
        for (const auto& e : room[r]->rec.events)
            got.push_back(std::to_string(actorToPlayer.at(e.senderActor)) + "/" + std::to_string(e.code) + "/" +
                          describe(e.content));
        EXPECT_EQ(got, expected) << "receiver " << r;
    }
}

// Right after the call neither the log nor the room state may have changed. One step of this
// device alone, without stepping the rest of the world, must then deliver both callbacks,
// "created" before "joined".
TEST_F(RoomServiceTest, CallbacksArriveOnlyBetweenFrames) {
    Player& a = add("a");
    a.rec.log.clear();
    a.rooms().createRoom("", quickGame("ClassicTwoPlayer500"));
    EXPECT_TRUE(a.rec.log.empty());
    EXPECT_FALSE(a.rooms().inRoom());
    a.device->step(kFrame);
    EXPECT_EQ(a.rec.log, (std::vector<std::string>{"created", "joined"}));
    EXPECT_TRUE(a.rooms().inRoom());
}

// A paused client past its room's time-out is dropped: the others see it leave; a client paused for
// less stays.
TEST_F(RoomServiceTest, PausedLongerThanTheTimeOutIsDroppedAndReportedAsLeft) {
    struct Case {
        float timeout;
        double pausedSeconds;
        bool dropped;
    };
    // With a time-out of 0.2 s, a pause of 1 s is too long and one of 0.1 s is not; 10 s is well
    // within 300 s. The short pause shows that pausing by itself does not drop a player.
    for (const Case c : {Case{0.2f, 1.0, true}, Case{300.0f, 10.0, false}, Case{0.2f, 0.1, false}}) {
        SCOPED_TRACE("time-out " + std::to_string(c.timeout) + " paused " + std::to_string(c.pausedSeconds));
        // Each case gets a world of its own, since a dropped device and a running clock would
        // otherwise carry over into the next one.
        World w;
        platform::Device& da = w.addDevice("a");
        platform::Device& db = w.addDevice("b");
        Recorder ra, rb;
        World::rooms(da).addListener(&ra);
        World::rooms(db).addListener(&rb);
        w.online(da, "a");
        const std::string idB = w.online(db, "b");
        World::rooms(da).createRoom("", quickGame("ClassicTwoPlayer500"));
        w.frames(2);
        World::rooms(db).joinRoom(World::rooms(da).currentRoom()->name);
        w.frames(2);
        World::rooms(db).setBackgroundTimeout(c.timeout);
        db.setApplicationPaused(true);
        w.seconds(c.pausedSeconds);
        // The paused device is resumed before the checks so that it can hear of its own
        // disconnection; the frames that follow deliver it.
        db.setApplicationPaused(false);
        w.frames(2);
        EXPECT_EQ(ra.saw("gone:" + idB), c.dropped);
        EXPECT_EQ(
            rb.saw("disconnected:" + std::to_string(static_cast<int>(platform::DisconnectCause::BackgroundTimeout))),
            c.dropped);
        EXPECT_EQ(World::rooms(db).inRoom(), !c.dropped);
        EXPECT_EQ(World::rooms(da).currentRoom()->playerCount(), c.dropped ? 1 : 2);
    }
}

// A player the turn waits on is taken out only when it has been silent for the stall time and the
// one asking has spoken since (or the silence has lasted three times as long): a player who merely
// waits cannot be thrown out by one who stalls its own turn, nor can a player throw itself out.
TEST_F(RoomServiceTest, AStalledPlayerIsTakenOutOnlyWhenSilentAndAskedForByOneWhoPlayedSince) {
    struct Case {
        const char* what;
        double silentFor;  // seconds since b's last event
        bool askerSpokeSince;
        bool askForSelf;
        bool removed;
    };
    // Taken from the service's default configuration, so the cases move with it. The shortest one
    // waits stall - 6 seconds in its first part, so the stall time must stay above 6.
    const double stall = services::RoomServiceConfig{}.stallSeconds;
    const Case cases[] = {
        {"silent long enough, asked by one who played since", stall + 1, true, false, true},
        {"not silent long enough", stall - 5, true, false, false},
        {"the asker has not spoken since", stall + 1, false, false, false},
        {"the asker has not spoken since, but three stall times of silence", 3 * stall + 1, false, false, true},
        {"a player asking for itself", stall + 1, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        platform::Device& da = w.addDevice("a");
        platform::Device& db = w.addDevice("b");
        Recorder ra, rb;
        World::rooms(da).addListener(&ra);
        World::rooms(db).addListener(&rb);
        const std::string idA = w.online(da, "a");
        const std::string idB = w.online(db, "b");
        World::rooms(da).createRoom("", quickGame("ClassicTwoPlayer500"));
        w.frames(2);
        World::rooms(db).joinRoom(World::rooms(da).currentRoom()->name);
        w.frames(2);
        // The order matters: a speaks before b, so unless a speaks again further down, it has not
        // spoken since b's last event.
        World::rooms(da).raiseEvent(172, int32_t{0});
        World::rooms(db).raiseEvent(172, int32_t{1});
        w.frames(2);
        // The silence is split so that a can speak one second before it asks. For stall + 1, b is
        // silent for stall seconds, a may speak, and one more second passes; b's silence is the
        // same length either way.
        w.seconds(c.silentFor - 1);
        if (c.askerSpokeSince) World::rooms(da).raiseEvent(172, int32_t{0});
        w.seconds(1);
        World::rooms(da).removeStalledPlayer(c.askForSelf ? idA : idB);
        w.frames(2);
        EXPECT_EQ(ra.saw("gone:" + idB), c.removed);
        // The one taken out is told that it left the room, not that it was disconnected.
        EXPECT_EQ(rb.saw("left-room"), c.removed);
        EXPECT_EQ(World::rooms(db).inRoom(), !c.removed);
        // Holds in every case, including the one where a asks for its own removal.
        EXPECT_TRUE(World::rooms(da).inRoom());
    }
}

// The room service admits only a token the backend signed, for that account and application.
TEST_F(RoomServiceTest, ForgedOrMisusedTokensAreRefused) {
    platform::Device& d = world.addDevice("d");
    Recorder rec;
    World::rooms(d).addListener(&rec);
    // signIn() and not online(), because connecting to the room service is what this test does
    // itself, with settings of its own.
    const std::string id = world.signIn(d, "d");
    const std::string token = world.roomToken(d);
    platform::Device& other = world.addDevice("other");
    const std::string otherId = world.signIn(other, "other");

    std::string flipped = token;
    // Whatever stands there, the character really changes: an A becomes a B and anything else
    // becomes an A. The length stays the same, so only the content can give the change away.
    flipped[flipped.size() / 3] = flipped[flipped.size() / 3] == 'A' ? 'B' : 'A';
    // The signature follows the last dot. Cutting at dot + 1 keeps the dot and drops all that
    // comes after it.
    const auto dot = token.rfind('.');
    struct Case {
        const char* name;
        platform::RoomConnectSettings settings;
    };
    auto settings = World::roomSettings;
    std::vector<Case> cases = {
        {"altered payload", settings(id, flipped)},
        {"signature cut off", settings(id, token.substr(0, dot + 1))},
        {"empty", settings(id, "")},
        {"another account's name", settings(otherId, token)},
        {"not a token", settings(id, "hello")},
    };
    // This and the next two cases start from settings that would be accepted and spoil a single
    // field, so a refusal can only come from that field.
    cases.push_back({"another application", settings(id, token)});
    cases.back().settings.appId = "other-app";
    cases.push_back({"username parameter of someone else", settings(id, token)});
    cases.back().settings.authParameters["username"] = otherId;
    cases.push_back({"no token parameter", settings(id, token)});
    cases.back().settings.authParameters.erase("Token");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rec.log.clear();
        World::rooms(d).connect(c.settings);
        world.frames(2);
        EXPECT_EQ(rec.log,
                  (std::vector<std::string>{"disconnected:" + std::to_string(static_cast<int>(
                                                                  platform::DisconnectCause::AuthenticationFailed))}));
        EXPECT_EQ(World::rooms(d).state(), platform::RoomClientState::Disconnected);
    }
    rec.log.clear();
    // The unspoiled token goes last, on the same client. It shows that the refusals above came
    // from what was altered, and that failed attempts do not keep a client from connecting later.
    World::rooms(d).connect(settings(id, token));
    world.frames(2);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"master"}));
    EXPECT_EQ(World::rooms(d).userId(), id);
}

// Covers calls made in the wrong state or with bad values. Each must be answered by its own
// failure callback or, where the call is harmless, leave the state as it was.
TEST_F(RoomServiceTest, OperationsOutOfPlaceAnswerWithTheirFailure) {
    platform::Device& d = world.addDevice("d");
    Recorder rec;
    World::rooms(d).addListener(&rec);
    // This device has never been online. Both calls must still be answered, each through its own
    // callback and in the order they were made.
    World::rooms(d).createRoom("x", {});
    World::rooms(d).joinRandomRoom({});
    world.frames(2);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"create-failed", "random-failed"}));
    EXPECT_EQ(rec.lastFailure, ServiceErrorCode::NotConnected);

    Player& p = add("p");
    p.rec.log.clear();
    platform::RoomOptions bad;
    bad.maxPlayers = 0;
    p.rooms().createRoom("", bad);
    // The remaining options are defaults, so the 65-character name is the only thing to refuse.
    // The listed key of 33 characters below is tested alone in the same way.
    p.rooms().createRoom(std::string(65, 'n'), {});
    platform::RoomOptions longListedKey;
    longListedKey.lobbyProperties = {std::string(33, 'k')};
    p.rooms().createRoom("", longListedKey);
    // Every lobby member hears of a listed property with each change of its room: a page of text
    // may be a room's property, but not a listed one.
    platform::RoomOptions pageListed;
    pageListed.customProperties = {{"note", std::string(2000, 'x')}};
    pageListed.lobbyProperties = {"note"};
    p.rooms().createRoom("", pageListed);
    world.frames(2);
    // Four refusals are counted, but lastFailure holds only the last one, so InvalidInput is
    // checked for the oversized listed property alone.
    EXPECT_EQ(p.rec.log,
              (std::vector<std::string>{"create-failed", "create-failed", "create-failed", "create-failed"}));
    EXPECT_EQ(p.rec.lastFailure, ServiceErrorCode::InvalidInput);

    // Leaving outside a room answers "on the master server", and both ends agree on it: the lobby's
    // room list stops until the lobby is joined again.
    p.rec.log.clear();
    p.rooms().leaveRoom();
    world.frames(2);
    EXPECT_EQ(p.rec.log, (std::vector<std::string>{"master"}));
    EXPECT_EQ(p.rooms().state(), platform::RoomClientState::ConnectedToMaster);
    Player& q = add("q");
    const int listsBefore = p.rec.roomLists;
    q.rooms().createRoom("", {});
    world.frames(2);
    // p is on the master server and outside the lobby, so q's new room must not reach it.
    EXPECT_EQ(p.rec.roomLists, listsBefore);
    p.rooms().joinLobby();
    world.frames(2);
    EXPECT_TRUE(p.rooms().inLobby());
    // Joining the lobby brings the current list, including the room made while p was away, and not
    // just later changes.
    EXPECT_EQ(p.rooms().roomList().size(), 1u);
    q.rooms().leaveRoom();
    world.frames(2);

    // Connecting again while in a room changes nothing: still in the room, no callback.
    p.rooms().createRoom("", {});
    world.frames(2);
    ASSERT_TRUE(p.rooms().inRoom());
    p.rec.log.clear();
    // The settings are valid, with p's own id and a token for its device, so being in a room is
    // the only reason for this call to do nothing.
    p.rooms().connect(World::roomSettings(p.id, world.roomToken(*p.device)));
    world.frames(2);
    EXPECT_TRUE(p.rec.log.empty());
    EXPECT_TRUE(p.rooms().inRoom());
    EXPECT_TRUE(p.rooms().isMasterClient());
}

}  // namespace
