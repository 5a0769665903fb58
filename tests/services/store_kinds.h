// The two record stores the store tests run on: SQLite in a temporary folder, and a schema of its
// own on the test PostgreSQL server that ctest starts once for the whole group (PostgresServer.start,
// scripts/test-postgres). Tests on PostgreSQL live in suites named Postgres*, which ctest runs with
// that server; without PostgreSQL binaries they skip, except with CI=true, where they fail.
#pragma once

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "tests/services/hub_fixture.h"

namespace servicetest {

enum class StoreKind { Sqlite, Postgres };

inline void PrintTo(StoreKind kind, std::ostream* os) { *os << (kind == StoreKind::Sqlite ? "sqlite" : "postgresql"); }

inline std::string storeKindName(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::Sqlite ? "sqlite" : "postgresql";
}

inline std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The test server's state folder (url, bin, missing), as ctest passes it.
inline std::string postgresState() {
    const char* s = std::getenv("LUDO_TEST_POSTGRES_STATE");
    return s ? s : "";
}

// The URL of the test server's database; false with `why` when there is none.
inline bool testPostgresUrl(std::string& url, std::string& why) {
    const std::string state = postgresState();
    if (state.empty()) {
        why = "no test PostgreSQL server: run this test through ctest, which starts one";
        return false;
    }
    url = firstLine(state + "/url");
    if (!url.empty()) return true;
    why = firstLine(state + "/missing");
    if (why.empty()) why = "the test PostgreSQL server did not start (see the PostgresServer.start test)";
    return false;
}

// Folder of the server's programs (pg_dump, ...).
inline std::string postgresBin() { return firstLine(postgresState() + "/bin"); }

inline bool inCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

// In a test body or SetUp: `url` becomes the test server's URL, or the test skips (fails in CI).
#define LUDO_NEED_POSTGRES(url)                           \
    do {                                                  \
        std::string why_;                                 \
        if (!::servicetest::testPostgresUrl(url, why_)) { \
            if (::servicetest::inCi()) FAIL() << why_;    \
            GTEST_SKIP() << why_;                         \
        }                                                 \
    } while (0)

// Runs one statement on the test database; the error text when it fails, else "".
inline std::string postgresExec(const std::string& url, const std::string& sql) {
    PGconn* c = PQconnectdb(url.c_str());
    std::string error;
    if (PQstatus(c) != CONNECTION_OK) {
        error = PQerrorMessage(c);
    } else {
        PQsetNoticeProcessor(
            c, [](void*, const char*) {}, nullptr);
        PGresult* r = PQexec(c, sql.c_str());
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
            error = PQresultErrorMessage(r);
        PQclear(r);
    }
    PQfinish(c);
    return error;
}

// A schema of its own on the test server for one test (tests run in parallel on one server),
// dropped at the end. url() names it as the search path, so the store's tables land in it, and as
// the connection's application name, so a test can find the store's sessions.
class PostgresSchema {
public:
    explicit PostgresSchema(std::string serverUrl) : server_(std::move(serverUrl)) {
        static int counter = 0;
        name_ = "t_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        const std::string error =
            postgresExec(server_, "DROP SCHEMA IF EXISTS " + name_ + " CASCADE; CREATE SCHEMA " + name_);
        if (!error.empty()) ADD_FAILURE() << "cannot make schema " << name_ << ": " << error;
    }
    ~PostgresSchema() { postgresExec(server_, "DROP SCHEMA IF EXISTS " + name_ + " CASCADE"); }
    PostgresSchema(const PostgresSchema&) = delete;
    PostgresSchema& operator=(const PostgresSchema&) = delete;

    const std::string& name() const { return name_; }
    std::string url() const {
        return server_ + (server_.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + name_ +
               "&application_name=" + name_;
    }

private:
    std::string server_, name_;
};

// One store location for a test of either kind: a file in a temporary folder, or a fresh schema.
class StoreUnderTest {
public:
    // Call from SetUp (it may skip); false when the test should not go on.
    bool open(StoreKind kind) {
        kind_ = kind;
        if (kind == StoreKind::Sqlite) {
            location_ = (folder_.path() / "backend.sqlite3").string();
            return true;
        }
        std::string server, why;
        if (!testPostgresUrl(server, why)) return false;
        schema_ = std::make_unique<PostgresSchema>(server);
        location_ = schema_->url();
        return true;
    }
    StoreKind kind() const { return kind_; }
    // What BackendStore::open and the hub's store setting take; empty for SQLite in the hub's
    // data folder (dataFolder()).
    const std::string& location() const { return location_; }
    std::string hubStoreLocation() const { return kind_ == StoreKind::Sqlite ? "" : location_; }
    std::string dataFolder() const { return folder_.str(); }
    const PostgresSchema* schema() const { return schema_.get(); }

    // Writes `version` into the database's schema version, as a newer program would have.
    void setStoredVersion(int version) const {
        const std::string sql = kind_ == StoreKind::Sqlite
                                    ? "PRAGMA user_version=" + std::to_string(version)
                                    : "UPDATE schema_version SET version = " + std::to_string(version);
        if (kind_ == StoreKind::Postgres) {
            const std::string error = postgresExec(location_, sql);
            if (!error.empty()) ADD_FAILURE() << error;
            return;
        }
        sqliteExec(sql);
    }

    // Runs one statement on the store's database; the error text when it fails, else "".
    std::string run(const std::string& sql) const {
        if (kind_ == StoreKind::Postgres) return postgresExec(location_, sql);
        sqlite3* db = nullptr;
        sqlite3_open(location_.c_str(), &db);
        char* message = nullptr;
        std::string error;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
            error = message ? message : "failed";
        sqlite3_free(message);
        sqlite3_close(db);
        return error;
    }

private:
    void sqliteExec(const std::string& sql) const {
        sqlite3* db = nullptr;
        sqlite3_open(location_.c_str(), &db);
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) ADD_FAILURE() << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    StoreKind kind_ = StoreKind::Sqlite;
    TempFolder folder_;
    std::string location_;
    std::unique_ptr<PostgresSchema> schema_;
};

// Skips (or fails in CI) from SetUp when the store cannot be had.
#define LUDO_OPEN_STORE(store, kind)  \
    do {                              \
        if (!(store).open(kind)) {    \
            std::string url_;         \
            LUDO_NEED_POSTGRES(url_); \
        }                             \
    } while (0)

}  // namespace servicetest
