// The backend's records on SQLite: accounts, player records, friends. Versioned schema, WAL, and a
// write that returns true is on disk.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "services/backend/sqlite_statement.h"

struct sqlite3;
struct sqlite3_stmt;

namespace services {

struct Account {
    std::string id;
    std::optional<std::string> customId;
    std::optional<std::string> email;
    std::optional<std::string> passwordHash;  // Argon2id encoded; never a password
    std::optional<std::string> socialId;
    std::string displayName;
};

struct StoredValue {
    std::string value;
    bool isPublic = true;
};
using StoredRecord = std::map<std::string, StoredValue>;

enum class StoreResult { Ok, Conflict, NotFound, Failed };

class BackendStore {
public:
    static constexpr int schemaVersion = 1;

    // Opens (creating when missing) the database at `path`; an empty path keeps it in memory.
    // A database of a newer schema than this program knows is refused, as is a damaged file.
    static std::unique_ptr<BackendStore> open(const std::string& path, std::string& error);
    ~BackendStore();
    BackendStore(const BackendStore&) = delete;
    BackendStore& operator=(const BackendStore&) = delete;

    int storedSchemaVersion() const;
    const std::string& path() const { return path_; }

    StoreResult insertAccount(const Account& account);  // Conflict: id, custom id, e-mail or social id taken
    std::optional<Account> accountById(const std::string& id) const;
    std::optional<Account> accountByCustomId(const std::string& customId) const;
    std::optional<Account> accountByEmail(const std::string& email) const;
    std::optional<Account> accountBySocialId(const std::string& socialId) const;
    StoreResult setDisplayName(const std::string& id, const std::string& name);
    // Gives `socialId` to account `id`, taking it from any other account in the same transaction.
    StoreResult moveSocialId(const std::string& id, const std::string& socialId);

    // Every key of the record (empty map for an account without data).
    std::optional<StoredRecord> record(const std::string& id) const;
    std::size_t recordKeyCount(const std::string& id) const;
    // How many of `keys` are not yet in the record.
    std::size_t newKeyCount(const std::string& id, const std::vector<std::string>& keys) const;
    // Writes all entries in one transaction: all or nothing.
    StoreResult writeRecord(const std::string& id, const std::map<std::string, std::string>& values, bool isPublic);

    StoreResult addFriend(const std::string& owner, const std::string& friendId);     // Conflict: already there
    StoreResult removeFriend(const std::string& owner, const std::string& friendId);  // NotFound: was not there
    std::vector<std::string> friendsOf(const std::string& owner) const;               // in the order added

private:
    BackendStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    // A prepared statement for constant SQL text, kept for the life of the store.
    Statement query(const std::string& sql) const;
    bool migrate(std::string& error);
    std::optional<Account> accountWhere(const char* column, const std::string& value) const;

    sqlite3* db_;
    std::string path_;
    mutable std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace services
