// A thin RAII layer over SQLite prepared statements: every value goes in as a bound parameter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace services {

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    // Borrows a prepared statement kept by its owner: reset and unbound again on destruction.
    explicit Statement(sqlite3_stmt* cached);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool valid() const { return stmt_ != nullptr; }
    // Parameters are numbered from 1, as in the SQL text ("?1").
    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, int64_t value);
    Statement& bindNull(int index);
    // Steps once: true while a row is available.
    bool step();
    // Runs to the end; true when the statement completed without error.
    bool run();
    std::string text(int column) const;
    std::optional<std::string> optionalText(int column) const;
    int64_t integer(int column) const;
    // SQLite's result code of the last step (SQLITE_CONSTRAINT for a taken unique value, ...).
    int lastResult() const { return last_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    bool borrowed_ = false;
    int last_ = 0;
};

// Runs SQL without parameters (schema, pragmas, transactions). Returns false and fills `error`.
bool execute(sqlite3* db, const char* sql, std::string* error = nullptr);

}  // namespace services
