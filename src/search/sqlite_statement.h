#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

// The search index's one way to run SQL: a statement finalised with its owner, errors as Error.
namespace folivra {

class Prepared {
  public:
    Prepared(sqlite3* db, const char* sql);
    ~Prepared() { sqlite3_finalize(statement_); }
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    sqlite3_stmt* get() const { return statement_; }
    void Bind(int n, std::string_view text) const {
        sqlite3_bind_text(statement_, n, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
    void Bind(int n, std::int64_t value) const { sqlite3_bind_int64(statement_, n, value); }
    // SQLITE_ROW or SQLITE_DONE; anything else throws.
    bool Step() const;
    std::string Text(int column) const;
    std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }

  private:
    sqlite3_stmt* statement_ = nullptr;
};

// Runs one or more statements; throws Error.
void Execute(sqlite3* db, const char* sql);

// The first column of the first row of a query, 0 without a row; throws Error.
std::int64_t Count(sqlite3* db, const char* sql);

}  // namespace folivra

namespace folivra {

// The connection's FTS5 interface; throws Error when SQLite has none.
fts5_api* Fts5Of(sqlite3* db);

}  // namespace folivra
