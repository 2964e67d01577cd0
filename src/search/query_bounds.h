#pragma once

#include <chrono>
#include <cstdint>

struct sqlite3;

namespace folivra {

// How much work an index may cost: opening it (its checks) and each search. The index is data of
// the publication, and a crafted one could ask SQLite for work without end.
struct SearchBounds {
    std::chrono::milliseconds open{10000};
    std::chrono::milliseconds query{2000};
    // What SQLite may allocate beyond what it held when the work began, in bytes.
    std::uint64_t memory = std::uint64_t{256} << 20;
};

// Holds a connection to its bounds: SQLite's limits on lengths and statement sizes, set once,
// and a progress handler that ends a statement once the work begun by the last Begin has taken
// more time or memory than it may.
class QueryBudget {
  public:
    QueryBudget(sqlite3* db, const SearchBounds& bounds);
    ~QueryBudget();
    QueryBudget(const QueryBudget&) = delete;
    QueryBudget& operator=(const QueryBudget&) = delete;

    void BeginOpening() { Begin(bounds_.open); }
    void BeginQuery() { Begin(bounds_.query); }
    // True when the handler has ended a statement since the last Begin.
    bool Exceeded() const { return exceeded_; }

  private:
    void Begin(std::chrono::milliseconds time);
    static int OnProgress(void* budget);

    sqlite3* db_;
    SearchBounds bounds_;
    std::chrono::steady_clock::time_point deadline_;
    std::int64_t memoryCeiling_ = 0;
    bool exceeded_ = false;
};

}  // namespace folivra
