// Prepared statements over SQLite.
#include "services/backend/sqlite_statement.h"

#include <sqlite3.h>

namespace services {

// Wraps one sqlite3_stmt, either prepared and finalized here or borrowed from a cache. Callers
// bind values, then call step() for each row or run() for a whole statement, and read columns only
// while a row is current. A null statement makes binding do nothing and stepping return false.
Statement::Statement(sqlite3* db, std::string_view sql) {
    last_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (last_ != SQLITE_OK) stmt_ = nullptr;
}

Statement::Statement(sqlite3_stmt* cached) : stmt_(cached), borrowed_(true) {}

Statement::~Statement() {
    if (!borrowed_) {
        sqlite3_finalize(stmt_);
    } else if (stmt_) {
        // The reset ends the statement's hold on the database, and clearing the bindings keeps old
        // values out of the next use.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
}

Statement& Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may be a temporary.
    if (stmt_) sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bind(int index, int64_t value) {
    if (stmt_) sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

Statement& Statement::bindNull(int index) {
    if (stmt_) sqlite3_bind_null(stmt_, index);
    return *this;
}

bool Statement::step() {
    if (!stmt_) return false;
    last_ = sqlite3_step(stmt_);
    return last_ == SQLITE_ROW;
}

bool Statement::run() {
    if (!stmt_) return false;
    while ((last_ = sqlite3_step(stmt_)) == SQLITE_ROW) {
    }
    return last_ == SQLITE_DONE;
}

std::string Statement::text(int column) const {
    // Fetched before the byte count, which then refers to this UTF-8 form.
    const auto* p = sqlite3_column_text(stmt_, column);
    return p ? std::string(reinterpret_cast<const char*>(p),
                           static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
             : std::string();
}

std::optional<std::string> Statement::optionalText(int column) const {
    if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::nullopt;
    return text(column);
}

int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

// sqlite3_exec runs every statement in the text, so one call can carry a whole migration.
bool execute(sqlite3* db, const char* sql, std::string* error) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK && error) *error = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

}  // namespace services
