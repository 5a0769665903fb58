// Kept matches on disk: a record reads back as written, a damaged or cut file is refused with a
// reason that names it and costs nothing else, and each player keeps its last 50 matches.
#include "online/match/replay/replay_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/headless/temp_folder.h"
#include "online/match/replay/match_record.h"
#include "rules/fair_dice.h"

namespace {

namespace fs = std::filesystem;

MatchRecord smallRecord(const std::string& id, const std::string& local = "P1") {
    MatchRecord r;
    r.matchId = id;
    r.playedAt = 1767268800LL * 1000000;
    r.room = "match-7";
    r.localId = local;
    r.localActor = 2;
    r.mode = 1;
    r.type = 1;
    r.stake = 100;
    r.requiredPlayers = 3;
    r.firstPlayer = 2;
    r.playerTime = 20;
    r.secondPlayerOnDiagonal = false;
    r.botScript = "1,2,3;2.0,2.1,2.2";
    r.diceCommitment = std::string(64, 'a');
    r.ownSeed = std::string(32, 'b');
    const std::string other = local == "P2" ? "P3" : "P2";
    r.players = {
        {local, "Me;me", 2, true, "Red"}, {other, "Zoë", 1, true, "Green"}, {"_BOT2", "Guest1", 0, false, "Blue"}};
    RecordedEvent roll;
    roll.atMs = 1200;
    roll.code = 50;
    roll.content = std::string("6;0");
    roll.actor = 1;
    RecordedEvent turn;
    turn.atMs = 4000;
    turn.code = 172;
    turn.content = int32_t{-7};
    turn.actor = 2;
    RecordedEvent nothing;
    nothing.atMs = 4000;
    nothing.code = 171;
    RecordedEvent left;
    left.kind = RecordedEvent::Kind::Departure;
    left.atMs = 5000;
    left.playerId = other;
    RecordedEvent end;
    end.kind = RecordedEvent::Kind::FinishWindow;
    end.atMs = 6000;
    r.events = {roll, turn, nothing, left, end};
    return r;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(MatchRecordFile, ReadsBackEverythingItHolds) {
    const MatchRecord r = smallRecord("0123456789ab");
    const std::string text = writeMatchRecord(r);
    MatchRecord back;
    std::string error;
    ASSERT_TRUE(readMatchRecord(text, back, error)) << error;
    EXPECT_EQ(writeMatchRecord(back), text);
    EXPECT_EQ(back.players.at(0).name, "Me;me");
    EXPECT_EQ(back.players.at(1).name, "Zoë");
    EXPECT_FALSE(back.secondPlayerOnDiagonal);
    EXPECT_EQ(std::get<int32_t>(back.events.at(1).content), -7);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(back.events.at(2).content));
    EXPECT_EQ(back.events.at(3).kind, RecordedEvent::Kind::Departure);
    EXPECT_EQ(back.events.at(4).kind, RecordedEvent::Kind::FinishWindow);
}

// Faults targeted: a cut or altered file played as if whole (a match that ends early, a throw or a
// move changed on disk), a file of another kind or version read as a replay, a field out of its
// range reaching the match scene; and a refusal that loses the file or another replay.
TEST(ReplayStore, ADamagedOrCutReplayIsRefusedByNameAndCostsNothing) {
    app::headless::TempFolder data("ludo-replays-");
    ReplayStore store(data.path());
    std::string error;
    ASSERT_TRUE(store.keep(smallRecord("0123456789ab"), error)) << error;
    ASSERT_TRUE(store.keep(smallRecord("aaaaaaaaaaaa"), error)) << error;
    const std::string path = store.list().back().path;  // the first one kept
    const std::string whole = readFile(path);

    // A record whose digest is right but whose content is not (a writer of another version, say).
    auto reDigested = [&](const std::string& from, const std::string& to) {
        MatchRecord r = smallRecord("0123456789ab");
        std::string text = writeMatchRecord(r);
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        // Take the match part out and digest it again, as a careful but different writer would.
        const auto body = text.find("\"match\":") + 8;
        const std::string match = text.substr(body, text.rfind('}') - body);
        const auto digestAt = text.find("\"digest\":\"") + 10;
        text.replace(digestAt, 64, rules::sha256Hex(match));
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"empty", "", "the file is empty"},
        {"cut in half", whole.substr(0, whole.size() / 2), "damaged or cut short"},
        {"its last brace gone", whole.substr(0, whole.size() - 2), "damaged or cut short"},
        {"not JSON", "ludo\n", "damaged or cut short"},
        {"JSON of another kind", "{\"format\":\"prefs\",\"match\":{}}", "not a replay"},
        {"a die changed",
         [&] {
             std::string t = whole;
             t.replace(t.find("\"6;0\""), 5, "\"1;0\"");
             return t;
         }(),
         "does not match its digest"},
        {"a newer version", reDigested("\"version\":1", "\"version\":2"), "version 2"},
        {"a mode out of range", reDigested("\"mode\":1", "\"mode\":7"), "\"mode\" is out of range"},
        {"a player without an id", reDigested("\"id\":\"P2\"", "\"id\":\"\""), "player 2"},
        {"events out of order", reDigested("\"t\":5000", "\"t\":10"), "before the one ahead"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path, c.text);
        MatchRecord out;
        ASSERT_FALSE(store.load("0123456789ab", out, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // The damaged file stays as it was, and the other replay still plays.
        EXPECT_EQ(readFile(path), c.text);
        EXPECT_TRUE(store.load("aaaaaaaaaaaa", out, error)) << error;
    }
    MatchRecord out;
    EXPECT_FALSE(store.load("bbbbbbbbbbbb", out, error));
    EXPECT_NE(error.find("no replay of match bbbbbbbbbbbb"), std::string::npos) << error;
    EXPECT_FALSE(store.load("../../etc", out, error));
    EXPECT_NE(error.find("is not a match id"), std::string::npos) << error;
}

// Faults targeted: replays that grow without bound, the newest dropped instead of the oldest,
// another player's replays counted or dropped, a match kept twice (its reveal came later) taking two
// places, a player id that names a folder outside the replays.
TEST(ReplayStore, EachPlayerKeepsItsLastFiftyMatches) {
    app::headless::TempFolder data("ludo-replays-");
    ReplayStore store(data.path());
    std::string error;
    auto idOf = [](int n) {
        char id[13];
        std::snprintf(id, sizeof id, "%012x", n);
        return std::string(id);
    };
    ASSERT_TRUE(store.keep(smallRecord(idOf(999), "P2"), error)) << error;
    for (int n = 1; n <= 53; ++n) ASSERT_TRUE(store.keep(smallRecord(idOf(n)), error)) << error;
    MatchRecord again = smallRecord(idOf(53));
    again.revealedSeed = std::string(64, 'c');
    ASSERT_TRUE(store.keep(again, error)) << error;

    std::vector<std::string> mine;
    for (const auto& e : store.list())
        if (e.playerFolder == "P1") mine.push_back(e.matchId);
    ASSERT_EQ(mine.size(), ReplayStore::kReplaysKept);
    EXPECT_EQ(mine.front(), idOf(53));
    EXPECT_EQ(mine.back(), idOf(4));
    MatchRecord out;
    EXPECT_FALSE(store.load(idOf(3), out, error));
    ASSERT_TRUE(store.load(idOf(53), out, error)) << error;
    EXPECT_EQ(out.revealedSeed, again.revealedSeed);
    EXPECT_TRUE(store.load(idOf(999), out, error)) << error;

    // An id that is no plain name is kept under a digest of it, inside the replays' folder.
    const std::string folder = ReplayStore::folderNameOf("../../outside");
    EXPECT_EQ(folder.find('/'), std::string::npos);
    EXPECT_EQ(folder.rfind("id-", 0), 0u);
    ASSERT_TRUE(store.keep(smallRecord(idOf(1000), "../../outside"), error)) << error;
    EXPECT_TRUE(fs::exists(fs::path(data.path()) / "replays" / folder));
    EXPECT_TRUE(store.load(idOf(1000), out, error)) << error;
}

// What `ludo --replay` says on the command line: exit 2 with a line naming what is wrong, then the
// matches kept (or that none is), the damaged one reported without being touched.
TEST(ReplayCommand, AnUnknownOrDamagedMatchIsNamedAndTheKeptOnesListed) {
    app::headless::TempFolder data("ludo-replays-");
    auto run = [&](const std::string& id, std::string& err) {
        const std::string errFile = data.path() + "/err.txt";
        const std::string cmd = std::string(LUDO_BINARY_DIR) + "/ludo --replay '" + id + "' --data '" + data.path() +
                                "' >/dev/null 2>'" + errFile + "'";
        const int status = std::system(cmd.c_str());
        err = readFile(errFile);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string err;
    EXPECT_EQ(run("0123456789ab", err), 2);
    EXPECT_NE(err.find("no replay of match 0123456789ab is kept"), std::string::npos) << err;
    EXPECT_NE(err.find("No match is kept yet"), std::string::npos) << err;
    EXPECT_EQ(run("../x", err), 2);
    EXPECT_NE(err.find("is not a match id"), std::string::npos) << err;

    ReplayStore store(data.path());
    std::string error;
    ASSERT_TRUE(store.keep(smallRecord("aaaaaaaaaaaa"), error)) << error;
    ASSERT_TRUE(store.keep(smallRecord("bbbbbbbbbbbb"), error)) << error;
    const std::string damaged = store.list().front().path;  // bbbbbbbbbbbb
    const std::string whole = readFile(damaged);
    writeFile(damaged, whole.substr(0, whole.size() / 3));
    EXPECT_EQ(run("bbbbbbbbbbbb", err), 2);
    EXPECT_NE(err.find("the replay " + damaged + " cannot be played: the file is damaged or cut short"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("  bbbbbbbbbbbb  (damaged)"), std::string::npos) << err;
    EXPECT_NE(err.find("  aaaaaaaaaaaa  2026-01-01 12:00  Master, 3 players, played by Me;me"), std::string::npos)
        << err;
    EXPECT_EQ(readFile(damaged), whole.substr(0, whole.size() / 3));
}

}  // namespace
