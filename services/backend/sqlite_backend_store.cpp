// SQLite storage of the backend. All SQL text is constant; values only travel as bound parameters.
#include "services/backend/sqlite_backend_store.h"

#include <sqlite3.h>

#include <string_view>
#include <unordered_map>

#include "services/backend/sqlite_statement.h"

namespace services {
namespace {

// Migrations by target version; migration i turns version i-1 into version i.
const char* const migrations[] = {
    nullptr,
    R"sql(
CREATE TABLE accounts (
  id TEXT PRIMARY KEY NOT NULL,
  custom_id TEXT UNIQUE,
  email TEXT UNIQUE,
  password_hash TEXT,
  social_id TEXT UNIQUE,
  display_name TEXT NOT NULL
);
CREATE TABLE user_data (
  account_id TEXT NOT NULL REFERENCES accounts(id),
  key TEXT NOT NULL,
  value TEXT NOT NULL,
  is_public INTEGER NOT NULL,
  PRIMARY KEY (account_id, key)
) WITHOUT ROWID;
CREATE TABLE friends (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id TEXT NOT NULL REFERENCES accounts(id),
  friend_id TEXT NOT NULL REFERENCES accounts(id),
  UNIQUE (account_id, friend_id)
);
)sql",
    // E-mail addresses are looked up without regard to case: by an index, not a scan of every account.
    R"sql(
CREATE INDEX accounts_email_lower ON accounts (lower(email));
)sql",
    // Every change of a balance, one row each (the balance itself stays the record's "Coins").
    R"sql(
CREATE TABLE IF NOT EXISTS coin_ledger (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id TEXT NOT NULL REFERENCES accounts(id),
  kind TEXT NOT NULL,
  reference TEXT,
  amount INTEGER NOT NULL,
  balance INTEGER NOT NULL,
  at_ms INTEGER NOT NULL,
  UNIQUE (account_id, kind, reference)
);
)sql",
};
constexpr int knownVersion = static_cast<int>(sizeof migrations / sizeof migrations[0]) - 1;
static_assert(knownVersion == BackendStore::schemaVersion);

// Scope guard for a group of writes. A method can return early at any point, and whatever it wrote
// is undone unless commit() succeeded first.
class Transaction {
public:
    // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
    // not halfway through the work. SQLite refuses a BEGIN inside an open transaction, so these
    // guards cannot be nested; callers must check open() before writing.
    explicit Transaction(sqlite3* db) : db_(db), open_(execute(db, "BEGIN IMMEDIATE")) {}
    ~Transaction() {
        if (open_) execute(db_, "ROLLBACK");
    }
    bool open() const { return open_; }
    bool commit() {
        if (!open_) return false;
        // Cleared before the COMMIT so that the destructor does not roll back a second time.
        open_ = false;
        if (execute(db_, "COMMIT")) return true;
        // A COMMIT that fails, for instance because the database is busy, can leave the
        // transaction open. Without this rollback the next BEGIN on the connection would fail.
        execute(db_, "ROLLBACK");
        return false;
    }

private:
    sqlite3* db_;
    bool open_;
};

// Reads by position, so the column order must match the SELECT list in accountWhere(). Nullable
// columns go through optionalText(), which keeps an absent value distinct from an empty string.
Account readAccount(const Statement& s) {
    Account a;
    a.id = s.text(0);
    a.customId = s.optionalText(1);
    a.email = s.optionalText(2);
    a.passwordHash = s.optionalText(3);
    a.socialId = s.optionalText(4);
    a.displayName = s.text(5);
    return a;
}

// An absent value must be stored as NULL: SQLite lets many rows hold NULL in a UNIQUE column,
// while empty strings would collide from the second account on.
void bindOptional(Statement& s, int index, const std::optional<std::string>& value) {
    if (value)
        s.bind(index, *value);
    else
        s.bindNull(index);
}

class SqliteBackendStore final : public BackendStore {
public:
    SqliteBackendStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    ~SqliteBackendStore() override;

    bool migrate(std::string& error);
    int storedSchemaVersion() const override;
    std::string describe() const override { return "SQLite " + (path_.empty() ? std::string("in memory") : path_); }

    StoreResult insertAccount(const Account& account) override;
    std::optional<Account> accountById(const std::string& id) const override;
    std::optional<Account> accountByCustomId(const std::string& customId) const override;
    std::optional<Account> accountByEmail(const std::string& email) const override;
    std::optional<Account> accountBySocialId(const std::string& socialId) const override;
    StoreResult setDisplayName(const std::string& id, const std::string& name) override;
    StoreResult moveSocialId(const std::string& id, const std::string& socialId) override;
    std::optional<StoredRecord> record(const std::string& id) const override;
    std::size_t recordKeyCount(const std::string& id) const override;
    std::size_t newKeyCount(const std::string& id, const std::vector<std::string>& keys) const override;
    StoreResult writeRecord(const std::string& id, const std::map<std::string, std::string>& values,
                            bool isPublic) override;
    std::optional<bool> hasCoinEntry(const std::string& accountId, const std::string& kind,
                                     const std::string& reference) const override;
    StoreResult addFriend(const std::string& owner, const std::string& friendId) override;
    StoreResult removeFriend(const std::string& owner, const std::string& friendId) override;
    std::vector<std::string> friendsOf(const std::string& owner) const override;

protected:
    std::unique_ptr<BackendStore::TransactionScope> beginTransaction() override;
    std::optional<bool> lockAccount(const std::string& id) override;
    StoreResult insertCoinEntry(const CoinEntry& entry, int64_t balance) override;
    std::optional<int64_t> coinEntriesSince(const std::string& accountId, const std::string& kind,
                                            int64_t sinceMs) const override;
    bool putValue(const std::string& id, const std::string& key, const std::string& value, bool isPublic) override;

private:
    // A prepared statement for constant SQL text, kept for the life of the store.
    Statement query(const std::string& sql) const;
    std::optional<Account> accountWhere(const char* column, const std::string& value) const;

    // Owned from construction on and closed by the destructor.
    sqlite3* db_;
    std::string path_;
    // Keyed by the full SQL text. It is mutable because the const read methods also prepare their
    // statements on first use.
    mutable std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<BackendStore> openSqliteBackendStore(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    const std::string target = path.empty() ? ":memory:" : path;
    const int rc = sqlite3_open_v2(target.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        error = "cannot open the backend database " + target + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return nullptr;
    }
    auto store = std::make_unique<SqliteBackendStore>(db, path);
    sqlite3_busy_timeout(db, 5000);
    std::string why;
    // WAL with FULL sync: a committed write survives a crash or power loss.
    if (!execute(db, "PRAGMA foreign_keys=ON", &why) ||
        (!path.empty() && !execute(db, "PRAGMA journal_mode=WAL", &why)) ||
        !execute(db, "PRAGMA synchronous=FULL", &why) || !store->migrate(why)) {
        error = "cannot prepare the backend database " + target + ": " + why;
        return nullptr;
    }
    if (!path.empty()) {
        // A damaged file would answer some reads and fail others for as long as the server runs:
        // better not to start on it at all.
        Statement check(db, "PRAGMA quick_check");
        const std::string verdict = check.step() ? check.text(0) : std::string(sqlite3_errmsg(db));
        if (verdict != "ok") {
            error = "the backend database " + path + " fails its integrity check (" + verdict.substr(0, 200) +
                    "): restore it from a backup, or move it aside to start with no records";
            return nullptr;
        }
    }
    return store;
}

// Statements are finalized first because sqlite3_close refuses to close a connection that still
// has prepared ones.
SqliteBackendStore::~SqliteBackendStore() {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

// Prepares a text on first use and lends out the same sqlite3_stmt afterwards. Two live Statements
// with the same SQL would therefore share one cursor and one set of bindings, so the first must be
// destroyed before the second is requested. A failed prepare is not cached; it yields an invalid
// Statement whose step() and run() return false.
Statement SqliteBackendStore::query(const std::string& sql) const {
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                               nullptr) != SQLITE_OK)
            return Statement(static_cast<sqlite3_stmt*>(nullptr));
        it = statements_.emplace(sql, stmt).first;
    }
    // Statement cannot be copied; returning it as a temporary builds it directly in the caller, so
    // the reset in its destructor happens once, when the caller is done.
    return Statement(it->second);
}

int SqliteBackendStore::storedSchemaVersion() const {
    Statement s(db_, "PRAGMA user_version");
    return s.step() ? static_cast<int>(s.integer(0)) : -1;
}

// Brings the schema up one version at a time, each in its own transaction. A new file at version 0
// runs migrations[1] and is marked 1; opening it again at 1 skips the loop. If a later step fails,
// the steps committed before it stay, and the next opening resumes from there.
bool SqliteBackendStore::migrate(std::string& error) {
    const int version = storedSchemaVersion();
    if (version < 0) {
        error = "the file is not a readable database";
        return false;
    }
    // Refused before anything is written, since this code cannot know what a newer schema expects.
    if (version > knownVersion) {
        error = "its schema version " + std::to_string(version) + " is newer than this program's (" +
                std::to_string(knownVersion) + "); run a newer program";
        return false;
    }
    for (int v = version + 1; v <= knownVersion; ++v) {
        Transaction t(db_);
        const std::string bump = "PRAGMA user_version=" + std::to_string(v);
        if (!t.open() || !execute(db_, migrations[v], &error) || !execute(db_, bump.c_str(), &error) || !t.commit()) {
            // A failed BEGIN or COMMIT leaves no message of its own, so a general one is supplied.
            if (error.empty()) error = "migration to schema version " + std::to_string(v) + " failed";
            return false;
        }
    }
    return true;
}

StoreResult SqliteBackendStore::insertAccount(const Account& a) {
    Statement s = query(
        "INSERT INTO accounts (id, custom_id, email, password_hash, social_id, display_name) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    s.bind(1, a.id);
    bindOptional(s, 2, a.customId);
    bindOptional(s, 3, a.email);
    bindOptional(s, 4, a.passwordHash);
    bindOptional(s, 5, a.socialId);
    s.bind(6, a.displayName);
    if (s.run()) return StoreResult::Ok;
    // The low byte holds the primary code, so the test also works for extended codes: 2067 (a
    // unique violation) & 0xff is 19, SQLITE_CONSTRAINT. An id, custom id, email or social id
    // already in use ends up here as Conflict.
    return (s.lastResult() & 0xff) == SQLITE_CONSTRAINT ? StoreResult::Conflict : StoreResult::Failed;
}

std::optional<Account> SqliteBackendStore::accountWhere(const char* column, const std::string& value) const {
    // `column` is one of the fixed names below, never outside input.
    const std::string sql = std::string(
                                "SELECT id, custom_id, email, password_hash, social_id, display_name "
                                "FROM accounts WHERE ") +
                            column + " = ?1";
    Statement s = query(sql);
    s.bind(1, value);
    if (!s.step()) {
        lookupFailed_ = !s.valid() || s.lastResult() != SQLITE_DONE;
        return std::nullopt;
    }
    lookupFailed_ = false;
    return readAccount(s);
}

std::optional<Account> SqliteBackendStore::accountById(const std::string& id) const { return accountWhere("id", id); }
std::optional<Account> SqliteBackendStore::accountByCustomId(const std::string& v) const {
    return accountWhere("custom_id", v);
}
std::optional<Account> SqliteBackendStore::accountByEmail(const std::string& v) const {
    Statement s = query(
        "SELECT id, custom_id, email, password_hash, social_id, display_name FROM accounts "
        "WHERE lower(email) = lower(?1) ORDER BY email = ?1 DESC LIMIT 1");
    s.bind(1, v);
    if (!s.step()) {
        lookupFailed_ = !s.valid() || s.lastResult() != SQLITE_DONE;
        return std::nullopt;
    }
    lookupFailed_ = false;
    return readAccount(s);
}
std::optional<Account> SqliteBackendStore::accountBySocialId(const std::string& v) const {
    return accountWhere("social_id", v);
}

// SQLite counts matched rows, even if the value stays the same, so setting the current name again
// is still Ok; zero changes means that the id does not exist.
StoreResult SqliteBackendStore::setDisplayName(const std::string& id, const std::string& name) {
    Statement s = query("UPDATE accounts SET display_name = ?2 WHERE id = ?1");
    s.bind(1, id).bind(2, name);
    if (!s.run()) return StoreResult::Failed;
    return sqlite3_changes(db_) == 1 ? StoreResult::Ok : StoreResult::NotFound;
}

// Takes the social id away from whichever account holds it and gives it to `id`, as one unit.
StoreResult SqliteBackendStore::moveSocialId(const std::string& id, const std::string& socialId) {
    Transaction t(db_);
    if (!t.open()) return StoreResult::Failed;
    // Must run before the second update: social_id is UNIQUE, so assigning it while another
    // account still holds it would fail.
    Statement clear = query("UPDATE accounts SET social_id = NULL WHERE social_id = ?1 AND id <> ?2");
    clear.bind(1, socialId).bind(2, id);
    if (!clear.run()) return StoreResult::Failed;
    Statement set = query("UPDATE accounts SET social_id = ?2 WHERE id = ?1");
    set.bind(1, id).bind(2, socialId);
    if (!set.run()) return StoreResult::Failed;
    // Returning without a commit rolls back, so the previous holder keeps its social id when the
    // target account does not exist.
    if (sqlite3_changes(db_) != 1) return StoreResult::NotFound;
    return t.commit() ? StoreResult::Ok : StoreResult::Failed;
}

// An account without data gives an empty map; none means that the query failed.
std::optional<StoredRecord> SqliteBackendStore::record(const std::string& id) const {
    Statement s = query("SELECT key, value, is_public FROM user_data WHERE account_id = ?1");
    if (!s.valid()) return std::nullopt;
    s.bind(1, id);
    StoredRecord out;
    while (s.step()) out[s.text(0)] = StoredValue{s.text(1), s.integer(2) != 0};
    // step() returns false both at the end and on an error. Only SQLITE_DONE proves that all rows
    // were read, so a partial record is not returned.
    if (s.lastResult() != SQLITE_DONE) return std::nullopt;
    return out;
}

std::size_t SqliteBackendStore::recordKeyCount(const std::string& id) const {
    Statement s = query("SELECT COUNT(*) FROM user_data WHERE account_id = ?1");
    s.bind(1, id);
    return s.step() ? static_cast<std::size_t>(s.integer(0)) : 0;
}

// Counts the keys a write would add. With a and b stored, asking for b, c and d gives 2. A key
// listed twice is counted twice.
std::size_t SqliteBackendStore::newKeyCount(const std::string& id, const std::vector<std::string>& keys) const {
    std::size_t fresh = 0;
    for (const auto& key : keys) {
        // Declared inside the loop so that its destructor resets the shared cached statement
        // before the next key binds to it.
        Statement q = query("SELECT 1 FROM user_data WHERE account_id = ?1 AND key = ?2");
        q.bind(1, id).bind(2, key);
        if (!q.step()) ++fresh;
    }
    return fresh;
}

StoreResult SqliteBackendStore::writeRecord(const std::string& id, const std::map<std::string, std::string>& values,
                                            bool isPublic) {
    Transaction t(db_);
    if (!t.open()) return StoreResult::Failed;
    for (const auto& [key, value] : values)
        if (!putValue(id, key, value, isPublic)) return StoreResult::Failed;
    return t.commit() ? StoreResult::Ok : StoreResult::Failed;
}

bool SqliteBackendStore::putValue(const std::string& id, const std::string& key, const std::string& value,
                                  bool isPublic) {
    Statement s = query(
        "INSERT INTO user_data (account_id, key, value, is_public) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT (account_id, key) DO UPDATE SET value = excluded.value, is_public = excluded.is_public");
    s.bind(1, id).bind(2, key).bind(3, value).bind(4, int64_t{isPublic ? 1 : 0});
    return s.run();
}

namespace {
class SqliteScope final : public BackendStore::TransactionScope {
public:
    explicit SqliteScope(sqlite3* db) : t_(db) {}
    bool open() const { return t_.open(); }
    bool commit() override { return t_.commit(); }

private:
    Transaction t_;
};
}  // namespace

std::unique_ptr<BackendStore::TransactionScope> SqliteBackendStore::beginTransaction() {
    // BEGIN IMMEDIATE takes the database's write lock at once: the whole entry is one step.
    auto scope = std::make_unique<SqliteScope>(db_);
    if (!scope->open()) return nullptr;
    return scope;
}

std::optional<bool> SqliteBackendStore::lockAccount(const std::string& id) {
    Statement s = query("SELECT 1 FROM accounts WHERE id = ?1");
    s.bind(1, id);
    if (s.step()) return true;
    if (!s.valid() || s.lastResult() != SQLITE_DONE) return std::nullopt;
    return false;
}

StoreResult SqliteBackendStore::insertCoinEntry(const CoinEntry& e, int64_t balance) {
    Statement s = query(
        "INSERT INTO coin_ledger (account_id, kind, reference, amount, balance, at_ms) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    s.bind(1, e.accountId).bind(2, e.kind);
    bindOptional(s, 3, e.reference.empty() ? std::nullopt : std::optional<std::string>(e.reference));
    s.bind(4, e.amount).bind(5, balance).bind(6, e.atMs);
    if (s.run()) return StoreResult::Ok;
    return (s.lastResult() & 0xff) == SQLITE_CONSTRAINT ? StoreResult::Conflict : StoreResult::Failed;
}

std::optional<int64_t> SqliteBackendStore::coinEntriesSince(const std::string& accountId, const std::string& kind,
                                                            int64_t sinceMs) const {
    Statement s = query("SELECT COUNT(*) FROM coin_ledger WHERE account_id = ?1 AND kind = ?2 AND at_ms >= ?3");
    s.bind(1, accountId).bind(2, kind).bind(3, sinceMs);
    if (!s.step()) return std::nullopt;
    return s.integer(0);
}

std::optional<bool> SqliteBackendStore::hasCoinEntry(const std::string& accountId, const std::string& kind,
                                                     const std::string& reference) const {
    Statement s = query("SELECT 1 FROM coin_ledger WHERE account_id = ?1 AND kind = ?2 AND reference = ?3");
    s.bind(1, accountId).bind(2, kind).bind(3, reference);
    if (s.step()) return true;
    if (!s.valid() || s.lastResult() != SQLITE_DONE) return std::nullopt;
    return false;
}

// Stores one direction only. Conflict covers an existing pair as well as an id without an account,
// because unique and foreign key violations share the same primary code.
StoreResult SqliteBackendStore::addFriend(const std::string& owner, const std::string& friendId) {
    Statement s = query("INSERT INTO friends (account_id, friend_id) VALUES (?1, ?2)");
    s.bind(1, owner).bind(2, friendId);
    if (s.run()) return StoreResult::Ok;
    return (s.lastResult() & 0xff) == SQLITE_CONSTRAINT ? StoreResult::Conflict : StoreResult::Failed;
}

StoreResult SqliteBackendStore::removeFriend(const std::string& owner, const std::string& friendId) {
    Statement s = query("DELETE FROM friends WHERE account_id = ?1 AND friend_id = ?2");
    s.bind(1, owner).bind(2, friendId);
    if (!s.run()) return StoreResult::Failed;
    // The pair is UNIQUE, so a delete removes one row or none.
    return sqlite3_changes(db_) == 1 ? StoreResult::Ok : StoreResult::NotFound;
}

std::vector<std::string> SqliteBackendStore::friendsOf(const std::string& owner) const {
    // seq grows with each insert, so friends come back in the order they were added; one removed
    // and added again moves to the end.
    Statement s = query("SELECT friend_id FROM friends WHERE account_id = ?1 ORDER BY seq");
    s.bind(1, owner);
    std::vector<std::string> out;
    while (s.step()) out.push_back(s.text(0));
    return out;
}

}  // namespace services
