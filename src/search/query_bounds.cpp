#include "query_bounds.h"

#include <sqlite3.h>

#include <limits>
#include <utility>

namespace folivra {
namespace {

// How many of SQLite's steps pass between two looks at the clock.
constexpr int kStepsBetweenChecks = 100;

// SQLite's limits for an index connection: room for everything the index holds (a page's
// unpacked text is at most 8 MiB) and the index's own statements, nothing more.
constexpr std::pair<int, int> kLimits[] = {
    {SQLITE_LIMIT_LENGTH, 16 << 20},
    {SQLITE_LIMIT_SQL_LENGTH, 100000},
    {SQLITE_LIMIT_COLUMN, 100},
    {SQLITE_LIMIT_EXPR_DEPTH, 100},
    {SQLITE_LIMIT_COMPOUND_SELECT, 4},
    {SQLITE_LIMIT_VDBE_OP, 50000},
    {SQLITE_LIMIT_FUNCTION_ARG, 16},
    {SQLITE_LIMIT_ATTACHED, 0},
    {SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 1000},
    {SQLITE_LIMIT_VARIABLE_NUMBER, 100},
    {SQLITE_LIMIT_TRIGGER_DEPTH, 1},
};

}  // namespace

QueryBudget::QueryBudget(sqlite3* db, const SearchBounds& bounds) : db_(db), bounds_(bounds) {
    for (const auto& [limit, value] : kLimits) sqlite3_limit(db, limit, value);
    // The index's schema may name no function that is not harmless, whatever it says.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_progress_handler(db, kStepsBetweenChecks, OnProgress, this);
    Begin(bounds_.open);
}

QueryBudget::~QueryBudget() {
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
}

void QueryBudget::Begin(std::chrono::milliseconds time) {
    deadline_ = std::chrono::steady_clock::now() + time;
    // SQLite counts what it holds for the whole process: the ceiling is what it held now, plus
    // the bound.
    const auto bound = static_cast<std::int64_t>(
        std::min<std::uint64_t>(bounds_.memory, std::numeric_limits<std::int64_t>::max() / 2));
    memoryCeiling_ = sqlite3_memory_used() + bound;
    exceeded_ = false;
}

int QueryBudget::OnProgress(void* budget) {
    auto& self = *static_cast<QueryBudget*>(budget);
    if (std::chrono::steady_clock::now() > self.deadline_ ||
        sqlite3_memory_used() > self.memoryCeiling_) {
        self.exceeded_ = true;
        return 1;  // SQLite ends the statement with SQLITE_INTERRUPT
    }
    return 0;
}

}  // namespace folivra
