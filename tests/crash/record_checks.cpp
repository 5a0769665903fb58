// The after-crash checks of a record database.
#include "tests/crash/record_checks.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "services/backend/backend_store.h"
#include "tests/crash/crash_payload.h"

namespace crashtest {

namespace {
std::string integrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open";
    }
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) out += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}
}  // namespace

void checkRecordDatabase(const std::string& path, unsigned long long acknowledged, uint64_t slots,
                         RecordCheckStats& stats) {
    std::string error;
    auto store = services::BackendStore::open(path, error);
    ASSERT_TRUE(store) << error;
    ASSERT_EQ(store->storedSchemaVersion(), services::BackendStore::schemaVersion);
    const auto account = store->accountByCustomId(kGuestCustomId);
    const auto record = store->record(account ? account->id : kAccountId);
    ASSERT_TRUE(record);
    auto value = [&](const std::string& key) {
        const auto it = record->find(key);
        return it == record->end() ? std::string() : it->second.value;
    };
    // Every acknowledged write whose keys no later write (the one in flight included) took over.
    const unsigned long long first = acknowledged + 1 > slots ? acknowledged + 1 - slots : 0;
    for (unsigned long long i = first; i < acknowledged; ++i) {
        ASSERT_EQ(value(keyA(i, slots)), payload(i, 'a')) << "acknowledged write " << i;
        ASSERT_EQ(value(keyB(i, slots)), payload(i, 'b')) << "acknowledged write " << i;
    }
    // The write in flight at the kill is there whole or not at all.
    const bool a = value(keyA(acknowledged, slots)) == payload(acknowledged, 'a');
    const bool b = value(keyB(acknowledged, slots)) == payload(acknowledged, 'b');
    ASSERT_EQ(a, b) << "write " << acknowledged << " is torn";
    stats.inFlightFound += a ? 1 : 0;
    if (acknowledged > 0 || a) {
        const unsigned long long last = std::stoull(value("last"));
        ASSERT_TRUE(last + 1 == acknowledged || (a && last == acknowledged)) << "last " << last;
    }
    store.reset();
    // PostgreSQL keeps its own files consistent; an SQLite file is checked here.
    if (!services::isPostgresLocation(path)) {
        ASSERT_EQ(integrityCheck(path), "ok");
    }
}

}  // namespace crashtest
