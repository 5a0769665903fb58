// The backend's record store: accounts, player records, friends. One interface with an SQLite and a
// PostgreSQL implementation; a write that returns Ok is durable in either.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    bool operator==(const StoredValue&) const = default;
};
using StoredRecord = std::map<std::string, StoredValue>;

enum class StoreResult { Ok, Conflict, NotFound, Failed };

// One change of an account's coin balance, kept in the account's coin ledger. The balance itself is
// the record's "Coins" value, so that every reader of the record sees it as before.
struct CoinEntry {
    std::string accountId;
    std::string kind;       // "stake", "prize", "video", ... (what the ledger row says it was)
    std::string reference;  // with kind, unique per account (a match, a day, a pack); empty: may repeat
    int64_t amount = 0;     // negative: a charge, refused when the balance is smaller
    int64_t atMs = 0;
    // Appended to the record value of appendKey in the same transaction (a bought pack's mark).
    std::string appendKey, appendText;
    // At most `maxInWindow` entries of this kind for the account within the last windowMs (this one
    // included); 0: no limit.
    int64_t windowMs = 0;
    int maxInWindow = 0;
};

enum class CoinOutcome { Applied, Duplicate, TooFewCoins, TooOften, NoAccount, Failed };
struct CoinApplied {
    CoinOutcome outcome = CoinOutcome::Failed;
    int64_t balance = 0;   // after the entry (Applied), or as it stands (TooFewCoins)
    int64_t amount = 0;    // what was applied (a credit stops at the balance's ceiling)
    std::string appended;  // the new value of appendKey (Applied)
};

// Coins as a record value holds them: a decimal integer; anything else (older data) reads as 0.
int64_t coinsFromText(const std::string& text);
// A balance never goes past what a record's 32-bit readers can show.
constexpr int64_t kMaxBalance = 2147483647;

class BackendStore {
public:
    static constexpr int schemaVersion = 3;

    // Opens the store at `location`: a postgresql:// (or postgres://) URL, else the path of an SQLite
    // file (created when missing; an empty path keeps it in memory). A database of a newer schema
    // than this program knows is refused, as is a damaged file or an unreachable server; `error`
    // then says why without any password of the URL.
    static std::unique_ptr<BackendStore> open(const std::string& location, std::string& error);
    virtual ~BackendStore() = default;
    BackendStore(const BackendStore&) = delete;
    // A transaction of the store's connection: rolled back when dropped uncommitted.
    class TransactionScope {
    public:
        virtual ~TransactionScope() = default;
        virtual bool commit() = 0;
    };
    BackendStore& operator=(const BackendStore&) = delete;

    // The schema version the database holds (-1 when it cannot be read).
    virtual int storedSchemaVersion() const = 0;
    // Where the records are, fit for a log line (no password).
    virtual std::string describe() const = 0;

    // True when the last account lookup found nothing because the database failed (not because no
    // account matched): the caller answers a storage fault, not "no such account".
    bool lookupFailed() const { return lookupFailed_; }

    virtual StoreResult insertAccount(
        const Account& account) = 0;  // Conflict: id, custom id, e-mail or social id taken
    virtual std::optional<Account> accountById(const std::string& id) const = 0;
    virtual std::optional<Account> accountByCustomId(const std::string& customId) const = 0;
    // Addresses match without regard to case; where older rows differ only in case, the one spelt
    // exactly as asked comes first.
    virtual std::optional<Account> accountByEmail(const std::string& email) const = 0;
    virtual std::optional<Account> accountBySocialId(const std::string& socialId) const = 0;
    virtual StoreResult setDisplayName(const std::string& id, const std::string& name) = 0;
    // Gives `socialId` to account `id`, taking it from any other account in the same transaction.
    virtual StoreResult moveSocialId(const std::string& id, const std::string& socialId) = 0;

    // Every key of the record (empty map for an account without data).
    virtual std::optional<StoredRecord> record(const std::string& id) const = 0;
    virtual std::size_t recordKeyCount(const std::string& id) const = 0;
    // How many of `keys` are not yet in the record.
    virtual std::size_t newKeyCount(const std::string& id, const std::vector<std::string>& keys) const = 0;
    // Writes all entries in one transaction: all or nothing.
    virtual StoreResult writeRecord(const std::string& id, const std::map<std::string, std::string>& values,
                                    bool isPublic) = 0;

    // Applies a coin entry in one transaction with the account's row locked: the ledger row (a
    // Duplicate when its kind and reference are there already; TooOften past the entry's limit), the
    // balance check of a charge, the new balance and the appended text. Nothing changes unless the
    // outcome is Applied.
    CoinApplied applyCoins(const CoinEntry& entry);
    // Whether the ledger holds an entry of that kind and reference for the account (none: the store failed).
    virtual std::optional<bool> hasCoinEntry(const std::string& accountId, const std::string& kind,
                                             const std::string& reference) const = 0;

    virtual StoreResult addFriend(const std::string& owner,
                                  const std::string& friendId) = 0;  // Conflict: already there
    virtual StoreResult removeFriend(const std::string& owner, const std::string& friendId) = 0;  // NotFound: was not
    virtual std::vector<std::string> friendsOf(const std::string& owner) const = 0;               // in the order added

protected:
    BackendStore() = default;

    // The steps applyCoins takes, each inside the transaction beginTransaction opened.
    virtual std::unique_ptr<TransactionScope> beginTransaction() = 0;  // none: the store failed
    // Locks the account's row until the transaction ends; false: no such account; none: failed.
    virtual std::optional<bool> lockAccount(const std::string& id) = 0;
    // Conflict: the ledger holds the entry's kind and reference for the account already.
    virtual StoreResult insertCoinEntry(const CoinEntry& entry, int64_t balance) = 0;
    // Entries of that kind for the account made at or after sinceMs (none: the store failed).
    virtual std::optional<int64_t> coinEntriesSince(const std::string& accountId, const std::string& kind,
                                                    int64_t sinceMs) const = 0;
    // One record value, created or replaced (no transaction of its own).
    virtual bool putValue(const std::string& id, const std::string& key, const std::string& value, bool isPublic) = 0;

    mutable bool lookupFailed_ = false;
};

// True for a location that names a PostgreSQL database rather than an SQLite file.
bool isPostgresLocation(const std::string& location);
// The location for messages and logs: a PostgreSQL URL as libpq reads it, each secret (the password)
// shown as "***"; any other location as it is.
std::string redactedLocation(const std::string& location);
// True for a PostgreSQL URL that libpq reads as it reads (its port, if any, a number).
bool isReadablePostgresUrl(const std::string& location);

}  // namespace services
