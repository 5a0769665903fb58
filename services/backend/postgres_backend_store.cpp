// PostgreSQL storage of the backend. All SQL text is constant; values only travel as parameters of
// prepared statements. A committed transaction is durable (synchronous_commit is the server's).
#include "services/backend/postgres_backend_store.h"

#include <libpq-fe.h>

#include <cstring>
#include <unordered_map>

namespace services {
namespace {

// Migrations by target version; migration i turns version i-1 into version i.
const char* const migrations[] = {
    nullptr,
    R"sql(
CREATE TABLE accounts (
  id text PRIMARY KEY,
  custom_id text UNIQUE,
  email text UNIQUE,
  password_hash text,
  social_id text UNIQUE,
  display_name text NOT NULL
);
CREATE TABLE user_data (
  account_id text NOT NULL REFERENCES accounts(id),
  key text NOT NULL,
  value text NOT NULL,
  is_public boolean NOT NULL,
  PRIMARY KEY (account_id, key)
);
CREATE TABLE friends (
  seq bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  account_id text NOT NULL REFERENCES accounts(id),
  friend_id text NOT NULL REFERENCES accounts(id),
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
  seq bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  account_id text NOT NULL REFERENCES accounts(id),
  kind text NOT NULL,
  reference text,
  amount bigint NOT NULL,
  balance bigint NOT NULL,
  at_ms bigint NOT NULL,
  UNIQUE (account_id, kind, reference)
);
)sql",
};
constexpr int knownVersion = static_cast<int>(sizeof migrations / sizeof migrations[0]) - 1;
static_assert(knownVersion == BackendStore::schemaVersion);

// Taken for the migration transaction, so that two servers starting on one database do not both
// create the tables.
constexpr const char* migrationLock = "SELECT pg_advisory_xact_lock(7450001)";

using Param = std::optional<std::string>;

class Result {
public:
    explicit Result(PGresult* r = nullptr) : r_(r) {}
    ~Result() { PQclear(r_); }
    Result(Result&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
    Result& operator=(Result&& o) noexcept {
        std::swap(r_, o.r_);
        return *this;
    }

    bool ok() const {
        const auto s = r_ ? PQresultStatus(r_) : PGRES_FATAL_ERROR;
        return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
    }
    // A unique, foreign-key or other integrity rule refused the statement (SQLSTATE class 23).
    bool integrityViolation() const {
        const char* state = r_ ? PQresultErrorField(r_, PG_DIAG_SQLSTATE) : nullptr;
        return state && std::strncmp(state, "23", 2) == 0;
    }
    int rows() const { return ok() ? PQntuples(r_) : 0; }
    std::size_t changed() const { return ok() ? std::strtoull(PQcmdTuples(r_), nullptr, 10) : 0; }
    std::string text(int row, int column) const { return PQgetvalue(r_, row, column); }
    std::optional<std::string> optionalText(int row, int column) const {
        if (PQgetisnull(r_, row, column)) return std::nullopt;
        return text(row, column);
    }
    std::string error() const { return r_ ? PQresultErrorMessage(r_) : "out of memory"; }
    std::string commandTag() const { return r_ ? PQcmdStatus(r_) : ""; }

private:
    PGresult* r_;
};

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

// `text` with every occurrence of `secret` replaced, for messages that might echo it.
std::string scrubbed(std::string text, const std::string& secret) {
    if (secret.empty()) return text;
    for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
        text.replace(at, secret.size(), "***");
    return text;
}

Account readAccount(const Result& r, int row) {
    Account a;
    a.id = r.text(row, 0);
    a.customId = r.optionalText(row, 1);
    a.email = r.optionalText(row, 2);
    a.passwordHash = r.optionalText(row, 3);
    a.socialId = r.optionalText(row, 4);
    a.displayName = r.text(row, 5);
    return a;
}

class PostgresBackendStore final : public BackendStore {
public:
    PostgresBackendStore(PGconn* conn, std::string described) : conn_(conn), described_(std::move(described)) {}
    ~PostgresBackendStore() override { PQfinish(conn_); }

    bool migrate(std::string& error);
    int storedSchemaVersion() const override;
    std::string describe() const override { return "PostgreSQL " + described_; }

    StoreResult insertAccount(const Account& account) override;
    std::optional<Account> accountById(const std::string& id) const override { return accountWhere(byId, id); }
    std::optional<Account> accountByCustomId(const std::string& v) const override {
        return accountWhere(byCustomId, v);
    }
    std::optional<Account> accountByEmail(const std::string& v) const override { return accountWhere(byEmail, v); }
    std::optional<Account> accountBySocialId(const std::string& v) const override {
        return accountWhere(bySocialId, v);
    }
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
    std::unique_ptr<TransactionScope> beginTransaction() override;
    std::optional<bool> lockAccount(const std::string& id) override;
    StoreResult insertCoinEntry(const CoinEntry& entry, int64_t balance) override;
    std::optional<int64_t> coinEntriesSince(const std::string& accountId, const std::string& kind,
                                            int64_t sinceMs) const override;
    bool putValue(const std::string& id, const std::string& key, const std::string& value, bool isPublic) override;

private:
    static constexpr const char* accountColumns =
        "SELECT id, custom_id, email, password_hash, social_id, display_name FROM accounts WHERE ";
    static constexpr const char* byId = "id = $1";
    static constexpr const char* byCustomId = "custom_id = $1";
    static constexpr const char* byEmail = "lower(email) = lower($1) ORDER BY email = $1 DESC LIMIT 1";
    static constexpr const char* bySocialId = "social_id = $1";

    // Runs constant SQL text as a statement prepared once per connection, with `params` bound.
    Result run(const std::string& sql, const std::vector<Param>& params) const;
    // Runs SQL without parameters (transactions, schema).
    Result exec(const char* sql) const { return Result(PQexec(conn_, sql)); }
    std::optional<Account> accountWhere(const char* condition, const std::string& value) const;
    StoreResult changeResult(const Result& r) const {
        if (!r.ok()) return StoreResult::Failed;
        return r.changed() == 1 ? StoreResult::Ok : StoreResult::NotFound;
    }
    // After a lost connection: one new attempt, whose session has no prepared statements yet.
    bool connected() const;

    friend class Transaction;
    PGconn* conn_;
    std::string described_;
    mutable std::unordered_map<std::string, std::string> prepared_;  // SQL text -> statement name
    mutable bool inTransaction_ = false;
};

class Transaction {
public:
    explicit Transaction(const PostgresBackendStore& store)
        : store_(store), open_(store.connected() && store.exec("BEGIN").ok()) {
        store_.inTransaction_ = open_;
    }
    ~Transaction() {
        if (open_) store_.exec("ROLLBACK");
        store_.inTransaction_ = false;
    }
    bool open() const { return open_; }
    bool commit() {
        if (!open_) return false;
        open_ = false;
        store_.inTransaction_ = false;
        // A transaction that failed inside answers COMMIT with ROLLBACK: only "COMMIT" is success.
        const Result r = store_.exec("COMMIT");
        return r.ok() && r.commandTag() == "COMMIT";
    }

private:
    const PostgresBackendStore& store_;
    bool open_;
};

bool PostgresBackendStore::connected() const {
    if (PQstatus(conn_) == CONNECTION_OK) return true;
    PQreset(conn_);
    prepared_.clear();
    return PQstatus(conn_) == CONNECTION_OK;
}

Result PostgresBackendStore::run(const std::string& sql, const std::vector<Param>& params) const {
    std::vector<const char*> values;
    for (const auto& p : params) {
        // Text parameters go as C strings; PostgreSQL's text cannot hold NUL, so such a value is
        // refused here rather than cut short.
        if (p && p->find('\0') != std::string::npos) return Result();
        values.push_back(p ? p->c_str() : nullptr);
    }
    // Inside a transaction a lost connection is the transaction's failure, not a reason to reconnect.
    if (!inTransaction_ && !connected()) return Result();
    auto it = prepared_.find(sql);
    if (it == prepared_.end()) {
        const std::string name = "s" + std::to_string(prepared_.size());
        Result made(PQprepare(conn_, name.c_str(), sql.c_str(), static_cast<int>(params.size()), nullptr));
        if (!made.ok()) return made;
        it = prepared_.emplace(sql, name).first;
    }
    return Result(
        PQexecPrepared(conn_, it->second.c_str(), static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0));
}

int PostgresBackendStore::storedSchemaVersion() const {
    const Result r = run("SELECT version FROM schema_version", {});
    return r.rows() == 1 ? std::atoi(r.text(0, 0).c_str()) : -1;
}

bool PostgresBackendStore::migrate(std::string& error) {
    Transaction t(*this);
    auto failed = [&](const Result& r, const std::string& what) {
        error = what + ": " + trimmed(r.error());
        return false;
    };
    if (!t.open()) return failed(Result(), "cannot start a transaction");
    if (Result r = exec(migrationLock); !r.ok()) return failed(r, "cannot lock the schema");
    if (Result r = exec("CREATE TABLE IF NOT EXISTS schema_version (version integer NOT NULL)"); !r.ok())
        return failed(r, "cannot create the schema version table");
    const Result stored = exec("SELECT version FROM schema_version");
    if (!stored.ok()) return failed(stored, "cannot read the schema version");
    if (stored.rows() > 1) {
        error = "the schema_version table holds more than one row";
        return false;
    }
    const int version = stored.rows() == 1 ? std::atoi(stored.text(0, 0).c_str()) : 0;
    if (version > knownVersion) {
        error = "its schema version " + std::to_string(version) + " is newer than this program's (" +
                std::to_string(knownVersion) + "); run a newer program";
        return false;
    }
    for (int v = version + 1; v <= knownVersion; ++v)
        if (Result r = exec(migrations[v]); !r.ok())
            return failed(r, "migration to schema version " + std::to_string(v) + " failed");
    if (version < knownVersion) {
        const Result r = version == 0
                             ? run("INSERT INTO schema_version (version) VALUES ($1)", {std::to_string(knownVersion)})
                             : run("UPDATE schema_version SET version = $1", {std::to_string(knownVersion)});
        if (!r.ok()) return failed(r, "cannot record the schema version");
    }
    if (!t.commit()) {
        error = "the schema transaction did not commit: " + trimmed(PQerrorMessage(conn_));
        return false;
    }
    return true;
}

StoreResult PostgresBackendStore::insertAccount(const Account& a) {
    const Result r =
        run("INSERT INTO accounts (id, custom_id, email, password_hash, social_id, display_name) "
            "VALUES ($1, $2, $3, $4, $5, $6)",
            {a.id, a.customId, a.email, a.passwordHash, a.socialId, a.displayName});
    if (r.ok()) return StoreResult::Ok;
    return r.integrityViolation() ? StoreResult::Conflict : StoreResult::Failed;
}

std::optional<Account> PostgresBackendStore::accountWhere(const char* condition, const std::string& value) const {
    // `condition` is one of the fixed texts of the class, never outside input.
    const Result r = run(std::string(accountColumns) + condition, {value});
    lookupFailed_ = !r.ok();
    if (r.rows() != 1) return std::nullopt;
    return readAccount(r, 0);
}

StoreResult PostgresBackendStore::setDisplayName(const std::string& id, const std::string& name) {
    return changeResult(run("UPDATE accounts SET display_name = $2 WHERE id = $1", {id, name}));
}

StoreResult PostgresBackendStore::moveSocialId(const std::string& id, const std::string& socialId) {
    Transaction t(*this);
    if (!t.open()) return StoreResult::Failed;
    if (!run("UPDATE accounts SET social_id = NULL WHERE social_id = $1 AND id <> $2", {socialId, id}).ok())
        return StoreResult::Failed;
    const StoreResult set = changeResult(run("UPDATE accounts SET social_id = $2 WHERE id = $1", {id, socialId}));
    if (set != StoreResult::Ok) return set;
    return t.commit() ? StoreResult::Ok : StoreResult::Failed;
}

std::optional<StoredRecord> PostgresBackendStore::record(const std::string& id) const {
    const Result r = run("SELECT key, value, is_public FROM user_data WHERE account_id = $1", {id});
    if (!r.ok()) return std::nullopt;
    StoredRecord out;
    for (int row = 0; row < r.rows(); ++row) out[r.text(row, 0)] = StoredValue{r.text(row, 1), r.text(row, 2) == "t"};
    return out;
}

std::size_t PostgresBackendStore::recordKeyCount(const std::string& id) const {
    const Result r = run("SELECT count(*) FROM user_data WHERE account_id = $1", {id});
    return r.rows() == 1 ? std::strtoull(r.text(0, 0).c_str(), nullptr, 10) : 0;
}

std::size_t PostgresBackendStore::newKeyCount(const std::string& id, const std::vector<std::string>& keys) const {
    std::size_t fresh = 0;
    for (const auto& key : keys)
        if (run("SELECT 1 FROM user_data WHERE account_id = $1 AND key = $2", {id, key}).rows() == 0) ++fresh;
    return fresh;
}

StoreResult PostgresBackendStore::writeRecord(const std::string& id, const std::map<std::string, std::string>& values,
                                              bool isPublic) {
    Transaction t(*this);
    if (!t.open()) return StoreResult::Failed;
    for (const auto& [key, value] : values)
        if (!putValue(id, key, value, isPublic)) return StoreResult::Failed;
    return t.commit() ? StoreResult::Ok : StoreResult::Failed;
}

bool PostgresBackendStore::putValue(const std::string& id, const std::string& key, const std::string& value,
                                    bool isPublic) {
    return run("INSERT INTO user_data (account_id, key, value, is_public) VALUES ($1, $2, $3, $4) "
               "ON CONFLICT (account_id, key) DO UPDATE SET value = excluded.value, is_public = excluded.is_public",
               {id, key, value, std::string(isPublic ? "true" : "false")})
        .ok();
}

namespace {
class PostgresScope final : public BackendStore::TransactionScope {
public:
    explicit PostgresScope(const PostgresBackendStore& store) : t_(store) {}
    bool open() const { return t_.open(); }
    bool commit() override { return t_.commit(); }

private:
    Transaction t_;
};
}  // namespace

std::unique_ptr<BackendStore::TransactionScope> PostgresBackendStore::beginTransaction() {
    auto scope = std::make_unique<PostgresScope>(*this);
    if (!scope->open()) return nullptr;
    return scope;
}

std::optional<bool> PostgresBackendStore::lockAccount(const std::string& id) {
    // The account's row stays locked to the transaction's end: two servers on one database apply
    // one account's entries one after the other.
    const Result r = run("SELECT 1 FROM accounts WHERE id = $1 FOR UPDATE", {id});
    if (!r.ok()) return std::nullopt;
    return r.rows() == 1;
}

StoreResult PostgresBackendStore::insertCoinEntry(const CoinEntry& e, int64_t balance) {
    const Result r =
        run("INSERT INTO coin_ledger (account_id, kind, reference, amount, balance, at_ms) "
            "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (account_id, kind, reference) DO NOTHING",
            {e.accountId, e.kind, e.reference.empty() ? Param() : Param(e.reference), std::to_string(e.amount),
             std::to_string(balance), std::to_string(e.atMs)});
    if (!r.ok()) return StoreResult::Failed;
    return r.changed() == 1 ? StoreResult::Ok : StoreResult::Conflict;
}

std::optional<int64_t> PostgresBackendStore::coinEntriesSince(const std::string& accountId, const std::string& kind,
                                                              int64_t sinceMs) const {
    const Result r = run("SELECT COUNT(*) FROM coin_ledger WHERE account_id = $1 AND kind = $2 AND at_ms >= $3",
                         {accountId, kind, std::to_string(sinceMs)});
    if (!r.ok() || r.rows() != 1) return std::nullopt;
    return std::stoll(r.text(0, 0));
}

std::optional<bool> PostgresBackendStore::hasCoinEntry(const std::string& accountId, const std::string& kind,
                                                       const std::string& reference) const {
    const Result r = run("SELECT 1 FROM coin_ledger WHERE account_id = $1 AND kind = $2 AND reference = $3",
                         {accountId, kind, reference});
    if (!r.ok()) return std::nullopt;
    return r.rows() > 0;
}

StoreResult PostgresBackendStore::addFriend(const std::string& owner, const std::string& friendId) {
    const Result r = run("INSERT INTO friends (account_id, friend_id) VALUES ($1, $2)", {owner, friendId});
    if (r.ok()) return StoreResult::Ok;
    return r.integrityViolation() ? StoreResult::Conflict : StoreResult::Failed;
}

StoreResult PostgresBackendStore::removeFriend(const std::string& owner, const std::string& friendId) {
    return changeResult(run("DELETE FROM friends WHERE account_id = $1 AND friend_id = $2", {owner, friendId}));
}

std::vector<std::string> PostgresBackendStore::friendsOf(const std::string& owner) const {
    const Result r = run("SELECT friend_id FROM friends WHERE account_id = $1 ORDER BY seq", {owner});
    std::vector<std::string> out;
    for (int row = 0; row < r.rows(); ++row) out.push_back(r.text(row, 0));
    return out;
}

}  // namespace

std::unique_ptr<BackendStore> openPostgresBackendStore(const std::string& url, std::string& error) {
    const std::string shown = redactedLocation(url);
    char* parseError = nullptr;
    PQconninfoOption* options = isReadablePostgresUrl(url) ? PQconninfoParse(url.c_str(), &parseError) : nullptr;
    if (!options) {
        // libpq's reason may quote the URL, password and all: it is not passed on.
        PQfreemem(parseError);
        error = "the store URL " + shown +
                " is not a valid PostgreSQL URL (postgresql://USER:PASSWORD@HOST:PORT/DATABASE?OPTION=VALUE)";
        return nullptr;
    }
    std::string password;
    for (const PQconninfoOption* o = options; o->keyword; ++o)
        if (std::strcmp(o->keyword, "password") == 0 && o->val) password = o->val;
    PQconninfoFree(options);

    // Settings first, the URL last: what the URL names wins.
    const char* keys[] = {"connect_timeout", "application_name", "client_encoding", "dbname", nullptr};
    const char* values[] = {"10", "ludo-server", "UTF8", url.c_str(), nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, 1);
    if (!conn) {
        error = "cannot reach the PostgreSQL database " + shown + ": out of memory";
        return nullptr;
    }
    if (PQstatus(conn) != CONNECTION_OK) {
        error =
            "cannot reach the PostgreSQL database " + shown + ": " + scrubbed(trimmed(PQerrorMessage(conn)), password);
        PQfinish(conn);
        return nullptr;
    }
    // "relation already exists, skipping" and the like are no news for the log.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    auto store = std::make_unique<PostgresBackendStore>(conn, shown);
    std::string why;
    if (!store->migrate(why)) {
        error = "cannot prepare the PostgreSQL database " + shown + ": " + scrubbed(why, password);
        return nullptr;
    }
    return store;
}

}  // namespace services
