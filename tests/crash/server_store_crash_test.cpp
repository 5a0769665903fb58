// Crash consistency of ludo-server's record store, on SQLite and on PostgreSQL: the server is killed
// with SIGKILL at random moments while a client writes records through it; after each restart every
// write the client saw acknowledged is there whole and the database opens cleanly.
// LUDO_CRASH_SERVER_WRITES=10000 makes the long run by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "tests/crash/child_process.h"
#include "tests/crash/crash_payload.h"
#include "tests/crash/crash_run.h"
#include "tests/crash/record_checks.h"
#include "tests/crash/wire_client.h"
#include "tests/services/store_kinds.h"

namespace {

using namespace crashtest;
using servicetest::StoreKind;
constexpr uint64_t kSlots = 100;  // the backend keeps at most 256 keys a record
constexpr const char* kTitle = "LUDO1";

// The port the server says it listens on ("listening on HOST:PORT, ..."); 0 when it ends without
// saying so.
uint16_t listeningPort(ChildProcess& server) {
    while (const auto line = server.nextLine()) {
        const auto at = line->find("listening on ");
        if (at == std::string::npos) continue;
        const auto colon = line->find(':', at);
        if (colon == std::string::npos) continue;
        return static_cast<uint16_t>(std::strtoul(line->c_str() + colon + 1, nullptr, 10));
    }
    return 0;
}

wire::BackendCall recordCall(const std::string& ticket, unsigned long long i) {
    wire::BackendCall c;
    c.ticket = ticket;
    c.request = wire::backend::UpdateUserData{recordWrite(i, kSlots), true};
    return c;
}

class ServerStoreCrash : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override { LUDO_OPEN_STORE(store, GetParam()); }
    servicetest::StoreUnderTest store;
};
INSTANTIATE_TEST_SUITE_P(Sqlite, ServerStoreCrash, ::testing::Values(StoreKind::Sqlite), servicetest::storeKindName);
INSTANTIATE_TEST_SUITE_P(Postgres, ServerStoreCrash, ::testing::Values(StoreKind::Postgres),
                         servicetest::storeKindName);

TEST_P(ServerStoreCrash, AKilledServerLosesNoAcknowledgedWriteAndLeavesNoHalfOne) {
    const std::string program = std::string(LUDO_BINARY_DIR) + "/ludo-server";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "no ludo-server in this build";
    const std::filesystem::path folder = store.dataFolder();
    const std::string db = store.kind() == StoreKind::Sqlite ? (folder / "backend.sqlite3").string() : store.location();
    std::vector<std::string> args = {"--listen", "127.0.0.1:0", "--data", folder.string(), "--title", kTitle};
    if (store.kind() == StoreKind::Postgres) args.insert(args.end(), {"--store", store.location()});

    const unsigned long long writes = countFromEnv("LUDO_CRASH_SERVER_WRITES", 150);
    const uint64_t seed = crashSeed();
    SCOPED_TRACE("LUDO_CRASH_SEED=" + std::to_string(seed));
    std::mt19937_64 random(seed);
    unsigned long long acknowledged = 0;
    unsigned runs = 0, kills = 0;
    RecordCheckStats stats;
    while (acknowledged < writes && !::testing::Test::HasFailure()) {
        ChildProcess server(program, args, ChildProcess::Capture::Stderr);
        ++runs;
        const uint16_t port = listeningPort(server);
        ASSERT_NE(port, 0) << "ludo-server did not start (run " << runs << ")";
        WireClient client(port);
        ASSERT_TRUE(client.ok());
        wire::BackendCall login;
        login.request = wire::backend::LoginWithCustomId{kTitle, kGuestCustomId, true};
        const auto session = client.call(login);
        ASSERT_TRUE(session && session->status.ok()) << (session ? session->status.message : "no reply");

        const unsigned long long killAfter = 1 + random() % 40;
        for (unsigned long long n = 0; acknowledged < writes; ++n) {
            if (n == killAfter) {
                // Kill while the next write is on its way, being stored, or answered.
                ASSERT_TRUE(client.send(recordCall(session->ticket, acknowledged)));
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
                kills += server.kill() ? 1 : 0;
                // An answer that made it out before the kill was an acknowledgement too.
                if (const auto r = client.reply(); r && r->status.ok()) ++acknowledged;
                break;
            }
            const auto r = client.call(recordCall(session->ticket, acknowledged));
            ASSERT_TRUE(r && r->status.ok()) << (r ? r->status.message : "no reply");
            ++acknowledged;
        }
        server.kill();
        checkRecordDatabase(db, acknowledged, kSlots, stats);
    }
    EXPECT_EQ(acknowledged, writes);
    EXPECT_GT(kills, 0u);
    std::printf(
        "server crash run (%s): %llu acknowledged writes, %u server runs, %u killed mid-write, %llu in-flight "
        "writes found whole\n",
        store.kind() == StoreKind::Sqlite ? "SQLite" : "PostgreSQL", acknowledged, runs, kills, stats.inFlightFound);
}

}  // namespace
