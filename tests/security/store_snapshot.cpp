// Snapshots of databases and folders for the security tests.
#include "tests/security/store_snapshot.h"

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace securitytest {

namespace {
// Database contents and folder listings become plain strings and lists that tests can compare with
// ==. The two database functions each open their own read-only connection and run their queries
// through one helper, which joins the values of a row with "|" and writes NULL for a null value.
// Results are put in a fixed order, so two readings of unchanged data are equal. A database that
// cannot be opened or a query that cannot be prepared gives an empty result, not an error.
std::vector<std::string> column(sqlite3* db, const std::string& sql) {
    std::vector<std::string> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const auto* text = sqlite3_column_text(st, i);
            row += (i ? "|" : "") + (text ? std::string(reinterpret_cast<const char*>(text)) : std::string("NULL"));
        }
        out.push_back(row);
    }
    // Must come before the caller closes the connection, because sqlite3_close refuses while a
    // statement is still open.
    sqlite3_finalize(st);
    return out;
}
}  // namespace

std::vector<std::string> tableNames(const std::string& path) {
    sqlite3* db = nullptr;
    std::vector<std::string> names;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        names = column(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    // Runs after a failed open too, since SQLite usually hands out a handle even then; closing a
    // null one does nothing.
    sqlite3_close(db);
    return names;
}

std::string databaseSnapshot(const std::string& path) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        for (const auto& table : column(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
            // Table names come from the database itself, quoted as identifiers.
            auto rows = column(db, "SELECT * FROM \"" + table + "\"");
            // SELECT without ORDER BY promises no row order, so sorting keeps a mere reordering
            // from looking like a change.
            std::sort(rows.begin(), rows.end());
            for (const auto& r : rows) out += table + ": " + r + "\n";
        }
    }
    sqlite3_close(db);
    return out;
}

std::vector<std::string> filesBelow(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    // With an error code the iterator does not throw on a missing folder; the loop ends at once
    // and the list stays empty.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file()) out.push_back(std::filesystem::relative(it->path(), folder).string());
    std::sort(out.begin(), out.end());
    return out;
}

// Binary mode keeps the bytes as stored, and a file that cannot be opened gives an empty string.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace securitytest
