/*
 * Wraps SQLite's C calls so that failures become Error exceptions. Prepared owns one compiled
 * statement and finalises it on destruction. Execute and Count serve one-off SQL, and Fts5Of
 * fetches the FTS5 interface that the tokenizers register with.
 */
#include "sqlite_statement.h"

#include "error.h"

namespace folivra {

Prepared::Prepared(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(db);
        // The constructor throws, so no destructor will run: the statement, if any, is finalised
        // here. The message is copied first, while the connection still holds it.
        sqlite3_finalize(statement_);
        throw Error("SQLite: " + message);
    }
}

bool Prepared::Step() const {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    throw Error(std::string("SQLite: ") + sqlite3_errmsg(sqlite3_db_handle(statement_)));
}

std::string Prepared::Text(int column) const {
    // Read as a blob so the bytes come back as stored, embedded NULs included; a NULL or empty
    // value gives a null pointer and so an empty string.
    const auto* text = sqlite3_column_blob(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    return text == nullptr ? std::string() : std::string(static_cast<const char*>(text), size);
}

void Execute(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message != nullptr ? message : "error";
        sqlite3_free(message);
        throw Error("SQLite: " + text);
    }
}

std::int64_t Count(sqlite3* db, const char* sql) {
    Prepared count(db, sql);
    return count.Step() ? count.Int(0) : 0;
}

}  // namespace folivra

namespace folivra {

fts5_api* Fts5Of(sqlite3* db) {
    fts5_api* api = nullptr;
    Prepared get(db, "SELECT fts5(?1)");
    // FTS5 hands out its interface only through this pointer binding, typed "fts5_api_ptr":
    // evaluating fts5(?1) writes the pointer into api.
    sqlite3_bind_pointer(get.get(), 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
    get.Step();
    // Version 2 or later is required; api stays null when the connection has no FTS5.
    if (api == nullptr || api->iVersion < 2) throw Error("SQLite: FTS5 is too old");
    return api;
}

}  // namespace folivra
