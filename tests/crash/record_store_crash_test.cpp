// Crash consistency of the embedded backend's records: a writer killed at random moments loses no
// acknowledged write, never leaves half of one, and the database opens cleanly every time.
// LUDO_CRASH_WRITES=10000 makes the long run by hand.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "services/backend/backend_store.h"
#include "tests/crash/crash_payload.h"
#include "tests/crash/crash_run.h"

namespace {

using namespace crashtest;

// Kills a record writer again and again and inspects the database it leaves after every run. The
// test supplies the run settings and a callback; the callback reopens the store, compares the
// record with payloads recomputed from the write numbers, closes the store and has SQLite check
// the file. The numbering is what makes this work: the acknowledged total tells which writes must
// exist and which single one may.
std::string integrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // A failed open can still hand back a handle that needs closing; closing a null one does
        // nothing.
        sqlite3_close(db);
        return "cannot open";
    }
    sqlite3_stmt* st = nullptr;
    std::string out;
    // A sound database gives the single row "ok". Reported problems are joined into one text, and
    // a failed prepare leaves it empty, so neither equals "ok".
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) out += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

TEST(RecordStoreCrash, KilledWritersLoseNoAcknowledgedWriteAndLeaveNoHalfOne) {
    const auto folder = std::filesystem::temp_directory_path() / ("ludo-crash-records-" + std::to_string(::getpid()));
    // The process id in the name can recur, and records left by an earlier run would be mistaken
    // for this one's, which starts at write 0.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string db = (folder / "backend.sqlite3").string();

    CrashRunConfig config;
    config.helper = "crash_record_writer";
    config.args = {db};
    config.writes = countFromEnv("LUDO_CRASH_WRITES", 300);
    config.maxAcksBeforeKill = 40;
    config.seed = crashSeed();
    SCOPED_TRACE("LUDO_CRASH_SEED=" + std::to_string(config.seed));

    unsigned long long tornChecked = 0;
    const auto result = runWithKills(config, [&](unsigned long long acknowledged) {
        std::string error;
        auto store = services::BackendStore::open(db, error);
        ASSERT_TRUE(store) << error;
        ASSERT_EQ(store->storedSchemaVersion(), services::BackendStore::schemaVersion);
        const auto record = store->record(kAccountId);
        ASSERT_TRUE(record);
        // Each write has its own two keys, so no later write replaces them and the whole history
        // can be compared after every run.
        for (unsigned long long i = 0; i < acknowledged; ++i) {
            const auto a = record->find(keyA(i)), b = record->find(keyB(i));
            ASSERT_TRUE(a != record->end() && b != record->end()) << "acknowledged write " << i << " is missing";
            ASSERT_EQ(a->second.value, payload(i, 'a')) << "write " << i;
            ASSERT_EQ(b->second.value, payload(i, 'b')) << "write " << i;
        }
        // The write in flight at the kill is there whole or not at all.
        const bool a = record->count(keyA(acknowledged)) > 0, b = record->count(keyB(acknowledged)) > 0;
        // With 57 acknowledged, writes 0 to 56 are certain and number 57 is the one in flight.
        // After the final run no such write exists, and both keys are absent.
        ASSERT_EQ(a, b) << "write " << acknowledged << " is torn";
        tornChecked += a ? 1 : 0;
        ASSERT_TRUE(record->count("last"));
        const unsigned long long last = std::stoull(record->at("last").value);
        // With 57 acknowledged, "last" must be 56, or 57 if the write in flight landed along with
        // its own keys. Anything lower means an acknowledged update was lost.
        ASSERT_TRUE(last + 1 == acknowledged || (a && last == acknowledged)) << "last " << last;
        // Releases the store before the file is opened again through a separate read-only
        // connection.
        store.reset();
        ASSERT_EQ(integrityCheck(db), "ok");
    });
    EXPECT_EQ(result.acknowledged, config.writes);
    // A run in which no writer was killed would pass the checks without having tested a crash.
    EXPECT_GT(result.kills, 0u);
    std::printf(
        "record crash run: %llu acknowledged writes, %u runs, %u killed mid-way, %llu in-flight writes found "
        "whole\n",
        result.acknowledged, result.runs, result.kills, tornChecked);
    std::filesystem::remove_all(folder);
}

}  // namespace
