// Chooses the record store a location names, and keeps secrets of store URLs out of messages.
#include "services/backend/backend_store.h"

#if !defined(__EMSCRIPTEN__)  // the browser build keeps its records in SQLite only
#include <libpq-fe.h>
#endif

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <map>

#if !defined(__EMSCRIPTEN__)
#include "services/backend/postgres_backend_store.h"
#endif
#include "services/backend/sqlite_backend_store.h"

namespace services {

// The whole text must be one decimal number: "250" gives 250, while "", "12x", " 5", "+5" and a
// number too large for 64 bits all give 0.
int64_t coinsFromText(const std::string& text) {
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() ? v : 0;
}

// Each early return leaves the transaction uncommitted, so dropping it rolls back whatever was
// written. The outcome starts as Failed, so a bare `return out` reports a store fault; other
// refusals set their own outcome first.
CoinApplied BackendStore::applyCoins(const CoinEntry& entry) {
    CoinApplied out;
    const auto transaction = beginTransaction();
    if (!transaction) return out;
    const auto exists = lockAccount(entry.accountId);
    if (!exists) return out;
    if (!*exists) return out.outcome = CoinOutcome::NoAccount, out;
    // The window includes the present moment: with atMs 50000 and windowMs 10000 it counts from
    // 40001, so an entry made at 40000 no longer stands in the way.
    if (entry.maxInWindow > 0) {
        // Counted with the account locked, so that two servers on one database cannot both pass.
        const auto recent = coinEntriesSince(entry.accountId, entry.kind, entry.atMs - entry.windowMs + 1);
        if (!recent) return out;
        // This entry is not in the ledger yet, so a count already equal to the limit leaves no
        // room for it.
        if (*recent >= entry.maxInWindow) return out.outcome = CoinOutcome::TooOften, out;
    }
    const auto stored = record(entry.accountId);
    if (!stored) return out;
    const auto coins = stored->find("Coins");
    const int64_t before = coins == stored->end() ? 0 : coinsFromText(coins->second.value);
    // Set before the checks below, so that a refused charge or a duplicate still reports the
    // balance as it stands.
    out.balance = before;
    if (entry.amount < 0 && before + entry.amount < 0) return out.outcome = CoinOutcome::TooFewCoins, out;
    // A credit stops at the ceiling: 2147483600 plus 250 becomes 2147483647. A balance already
    // above the ceiling is not cut down; a credit then adds nothing, and a charge still subtracts
    // in full.
    const int64_t after = std::min(before + entry.amount, std::max(before, kMaxBalance));
    CoinEntry applied = entry;
    // The ledger records what really changed, 47 rather than 250 in that case, so it agrees with
    // the balance.
    applied.amount = after - before;
    // The ledger row goes in before the balance is touched: its uniqueness is what stops the same
    // reward or stake from being applied twice.
    switch (insertCoinEntry(applied, after)) {
        case StoreResult::Ok:
            break;
        case StoreResult::Conflict:
            return out.outcome = CoinOutcome::Duplicate, out;
        default:
            return out;
    }
    if (!putValue(entry.accountId, "Coins", std::to_string(after), true)) return out;
    if (!entry.appendKey.empty()) {
        // `stored` was read under the account lock, so the text is extended from its current
        // value. No separator is added; appendText must bring its own. A new key becomes public,
        // an existing one keeps its visibility.
        const auto it = stored->find(entry.appendKey);
        out.appended = (it == stored->end() ? std::string() : it->second.value) + entry.appendText;
        const bool isPublic = it == stored->end() || it->second.isPublic;
        if (!putValue(entry.accountId, entry.appendKey, out.appended, isPublic)) return out;
    }
    // Only a successful commit may turn the outcome to Applied.
    if (!transaction->commit()) return out;
    out.outcome = CoinOutcome::Applied;
    out.balance = after;
    out.amount = applied.amount;
    return out;
}

bool isPostgresLocation(const std::string& location) {
    return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

namespace {

// Decides whether a piece of an unreadable URL may be shown as the user name. The unsigned char
// matters, as isalnum is undefined for negative values.
bool plainName(const std::string& s) {
    if (s.empty()) return false;
    for (const unsigned char c : s)
        if (!std::isalnum(c) && c != '.' && c != '_' && c != '-') return false;
    return true;
}

// What libpq cannot read, or reads in a way that shows the URL was meant otherwise (a port that is
// no number: a '/' or '@' in a password ends the user part early): the user at most, never the rest.
std::string unreadable(const std::string& scheme, const std::string& rest) {
    // The last '@' is taken, so that one inside the password stays on the hidden side.
    const std::size_t at = rest.rfind('@');
    if (at == std::string::npos) return scheme + "(an unreadable URL)";
    // A ':' after the '@' belongs to the port, hence the smaller position: "bob:p/w@host" and
    // "bob@host:54x" both give "bob".
    std::string user = rest.substr(0, std::min(rest.find(':'), at));
    if (!plainName(user)) user.clear();
    return scheme + user + ":***@(an unreadable URL)";
}

// The URL as libpq reads it (percent-decoding, query keys and all), each secret (what libpq marks
// with '*') shown as "***"; `readable` false when libpq cannot use it.
std::string describePostgresUrl(const std::string& location, bool& readable) {
    const std::size_t schemeEnd = location.find("://") + 3;
    const std::string scheme = location.substr(0, schemeEnd), rest = location.substr(schemeEnd);
    readable = false;
#if defined(__EMSCRIPTEN__)
    return unreadable(scheme, rest);
#else
    char* parseError = nullptr;
    PQconninfoOption* options = PQconninfoParse(location.c_str(), &parseError);
    PQfreemem(parseError);  // may quote the URL, password and all
    if (!options) return unreadable(scheme, rest);
    std::map<std::string, std::string> named;
    std::string query;
    bool secret = false;
    for (const PQconninfoOption* o = options; o->keyword; ++o) {
        // libpq lists every option it knows, set or not; unset and empty ones are left out.
        if (!o->val || !*o->val) continue;
        const std::string key = o->keyword, value = o->val;
        const bool hidden = o->dispchar && std::strchr(o->dispchar, '*');
        // The password is only noted as present; its value never reaches the output. A host that
        // is a socket path or a list goes to the query part instead.
        if (key == "password") {
            secret = true;
        } else if (!hidden && (key == "user" || key == "port" || key == "dbname" ||
                               (key == "host" && value.find_first_of("/,") == std::string::npos))) {
            named[key] = value;
        } else {
            query += (query.empty() ? "?" : "&") + key + "=" + (hidden ? "***" : value);
        }
    }
    PQconninfoFree(options);
    // Commas are allowed because libpq accepts a list of ports, one for each host.
    if (const auto p = named.find("port");
        p != named.end() && p->second.find_first_not_of("0123456789,") != std::string::npos)
        return unreadable(scheme, rest);
    readable = true;
    std::string out = scheme;
    // With a password but no user, the lookup yields an empty name and the result starts with
    // ":***@".
    if (named.count("user") || secret) out += named["user"] + (secret ? ":***" : "") + "@";
    if (const auto h = named.find("host"); h != named.end())
        out += h->second.find(':') != std::string::npos ? "[" + h->second + "]" : h->second;
    if (const auto p = named.find("port"); p != named.end()) out += ":" + p->second;
    if (const auto d = named.find("dbname"); d != named.end()) out += "/" + d->second;
    return out + query;
#endif
}

}  // namespace

std::string redactedLocation(const std::string& location) {
    if (!isPostgresLocation(location)) return location;
    bool readable = false;
    return describePostgresUrl(location, readable);
}

// Builds the description only for its flag. Pass a location that isPostgresLocation accepts, since
// the scheme is cut off at "://".
bool isReadablePostgresUrl(const std::string& location) {
    bool readable = false;
    describePostgresUrl(location, readable);
    return readable;
}

std::unique_ptr<BackendStore> BackendStore::open(const std::string& location, std::string& error) {
    if (isPostgresLocation(location)) {
#if defined(__EMSCRIPTEN__)
        error = "PostgreSQL is not part of the browser build; its records are kept in SQLite";
        return nullptr;
#else
        return openPostgresBackendStore(location, error);
#endif
    }
    return openSqliteBackendStore(location, error);
}

}  // namespace services
