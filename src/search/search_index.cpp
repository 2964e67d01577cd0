#include "search_index.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

#include "error.h"
#include "search_messages.h"
#include "search_query.h"
#include "sha256.h"

namespace folivra {
namespace {

// Titles count ten times and headings five times as much as body text; the path is not text.
constexpr const char* kSchema = R"SQL(
PRAGMA page_size = 4096;
PRAGMA user_version = 1;
CREATE VIRTUAL TABLE pages USING fts5(path UNINDEXED, title, headings, body,
    tokenize = 'unicode61 remove_diacritics 2', prefix = '2 3');
INSERT INTO pages(pages, rank) VALUES('rank', 'bm25(0.0, 10.0, 5.0, 1.0)');
CREATE VIRTUAL TABLE spaceless USING fts5(text, tokenize = 'trigram');
)SQL";

// The snippet: about a dozen words of the body around the best match.
constexpr int kSnippetTokens = 12;

std::uint64_t ReadLittleEndian(std::string_view bytes, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

void WriteLittleEndian(std::string& out, std::uint64_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

[[noreturn]] void Fail(std::string_view reason) {
    throw Error(messages::SearchIndexProblem(reason));
}

// A prepared statement, finalised with its owner.
class Prepared {
  public:
    Prepared(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) {
            const std::string message = sqlite3_errmsg(db);
            sqlite3_finalize(statement_);
            throw Error("SQLite: " + message);
        }
    }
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
    bool Step() const {
        const int result = sqlite3_step(statement_);
        if (result == SQLITE_ROW) return true;
        if (result == SQLITE_DONE) return false;
        throw Error(std::string("SQLite: ") + sqlite3_errmsg(sqlite3_db_handle(statement_)));
    }
    std::string Text(int column) const {
        const auto* text = sqlite3_column_blob(statement_, column);
        const int size = sqlite3_column_bytes(statement_, column);
        return text == nullptr ? std::string() : std::string(static_cast<const char*>(text), size);
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }

  private:
    sqlite3_stmt* statement_ = nullptr;
};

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

std::string MarkText(char mark) {
    return std::string(1, mark);
}

}  // namespace

std::string_view CheckSearchEntry(std::string_view entry) {
    if (entry.size() < kSearchHeaderSize) Fail(messages::kIndexTooShort);
    if (entry.substr(0, kSearchIndexMark.size()) != kSearchIndexMark)
        Fail(messages::kIndexNotAnIndex);
    const auto version = static_cast<std::uint32_t>(ReadLittleEndian(entry, 8, 4));
    if (version > kSearchFormatVersion) Fail(messages::IndexNewerVersion(version));
    if (version != kSearchFormatVersion) Fail(messages::kIndexNotAnIndex);
    const std::uint64_t length = ReadLittleEndian(entry, 16, 8);
    if (length != entry.size() - kSearchHeaderSize) Fail(messages::kIndexTruncated);
    const std::string_view image = entry.substr(kSearchHeaderSize);
    const Sha256Digest digest = Sha256Of(image);
    if (std::memcmp(digest.data(), entry.data() + 24, digest.size()) != 0) {
        Fail(messages::kIndexDigestMismatch);
    }
    return image;
}

struct SearchIndexBuilder::Statement : Prepared {
    using Prepared::Prepared;
};

SearchIndexBuilder::SearchIndexBuilder() {
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db_);
        throw Error("SQLite: cannot open a database in memory");
    }
    Execute(db_, kSchema);
    Execute(db_, "BEGIN");
    insertPage_ = std::make_unique<Statement>(
        db_, "INSERT INTO pages(rowid, path, title, headings, body) VALUES(?, ?, ?, ?, ?)");
    insertSpaceless_ =
        std::make_unique<Statement>(db_, "INSERT INTO spaceless(rowid, text) VALUES(?, ?)");
}

SearchIndexBuilder::~SearchIndexBuilder() {
    insertPage_.reset();
    insertSpaceless_.reset();
    sqlite3_close(db_);
}

void SearchIndexBuilder::AddPage(std::string_view storePath, const PageText& text) {
    const std::int64_t row = ++pages_;
    sqlite3_reset(insertPage_->get());
    insertPage_->Bind(1, row);
    // The path is kept as bytes: it is the publication's code page, not UTF-8.
    sqlite3_bind_blob(insertPage_->get(), 2, storePath.data(), static_cast<int>(storePath.size()),
                      SQLITE_TRANSIENT);
    insertPage_->Bind(3, text.title);
    insertPage_->Bind(4, text.headings);
    insertPage_->Bind(5, text.body);
    insertPage_->Step();
    const std::string runs = SpacelessRuns(text.title + " " + text.headings + " " + text.body);
    if (runs.empty()) return;
    sqlite3_reset(insertSpaceless_->get());
    insertSpaceless_->Bind(1, row);
    insertSpaceless_->Bind(2, runs);
    insertSpaceless_->Step();
}

std::string SearchIndexBuilder::Finish() {
    insertPage_.reset();
    insertSpaceless_.reset();
    Execute(db_, "COMMIT");
    Execute(db_,
            "INSERT INTO pages(pages) VALUES('optimize');"
            "INSERT INTO spaceless(spaceless) VALUES('optimize');"
            "VACUUM;");
    sqlite3_int64 size = 0;
    unsigned char* image = sqlite3_serialize(db_, "main", &size, 0);
    if (image == nullptr) throw Error("SQLite: the index could not be serialised");
    const std::string_view bytes(reinterpret_cast<const char*>(image),
                                 static_cast<std::size_t>(size));
    std::string entry(kSearchIndexMark);
    WriteLittleEndian(entry, kSearchFormatVersion, 4);
    WriteLittleEndian(entry, 0, 4);
    WriteLittleEndian(entry, bytes.size(), 8);
    const Sha256Digest digest = Sha256Of(bytes);
    entry.append(reinterpret_cast<const char*>(digest.data()), digest.size());
    entry.append(bytes);
    sqlite3_free(image);
    return entry;
}

SearchIndex::SearchIndex(std::string_view entry) {
    const std::string_view image = CheckSearchEntry(entry);
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db_);
        Fail(messages::kIndexUnreadable);
    }
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    if (copy == nullptr) {
        sqlite3_close(db_);
        Fail(messages::kIndexUnreadable);
    }
    std::memcpy(copy, image.data(), image.size());
    const auto size = static_cast<sqlite3_int64>(image.size());
    if (sqlite3_deserialize(db_, "main", copy, size, size,
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) !=
        SQLITE_OK) {
        sqlite3_close(db_);
        Fail(messages::kIndexUnreadable);
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    try {
        if (Count(db_, "PRAGMA user_version") != kSearchFormatVersion)
            Fail(messages::kIndexWrongTables);
        Count(db_, "SELECT count(*) FROM pages");
        Count(db_, "SELECT count(*) FROM spaceless");
    } catch (const Error&) {
        sqlite3_close(db_);
        Fail(messages::kIndexWrongTables);
    }
}

SearchIndex::~SearchIndex() {
    sqlite3_close(db_);
}

std::size_t SearchIndex::PageCount() const {
    return static_cast<std::size_t>(Count(db_, "SELECT count(*) FROM pages"));
}

std::vector<SearchHit> SearchIndex::Search(std::string_view typed, std::size_t limit) const {
    const SearchQuery query = BuildSearchQuery(typed);
    if (query.Empty() || limit == 0) return {};
    const bool words = !query.words.empty();
    const bool spaceless = !query.spaceless.empty();
    // First the best rows, then snippets for these rows alone.
    std::string ranked;
    if (words) {
        ranked = "SELECT rowid FROM pages WHERE pages MATCH ?1";
        if (spaceless)
            ranked += " AND rowid IN (SELECT rowid FROM spaceless WHERE spaceless MATCH ?2)";
        ranked += " ORDER BY rank LIMIT ?3";
    } else {
        ranked = "SELECT rowid FROM spaceless WHERE spaceless MATCH ?2 ORDER BY rank LIMIT ?3";
    }
    const std::string shown =
        words ? "SELECT path, title, snippet(pages, 3, ?3, ?4, '\xE2\x80\xA6', ?5) FROM pages "
                "WHERE pages MATCH ?1 AND rowid = ?2"
              : "SELECT p.path, p.title, snippet(spaceless, 0, ?3, ?4, '\xE2\x80\xA6', ?5) "
                "FROM spaceless JOIN pages AS p ON p.rowid = spaceless.rowid "
                "WHERE spaceless MATCH ?1 AND spaceless.rowid = ?2";
    std::vector<SearchHit> hits;
    try {
        std::vector<std::int64_t> rows;
        Prepared best(db_, ranked.c_str());
        if (words) best.Bind(1, query.words);
        if (spaceless) best.Bind(2, query.spaceless);
        best.Bind(3, static_cast<std::int64_t>(std::min<std::size_t>(limit, 1000)));
        while (best.Step()) rows.push_back(best.Int(0));
        Prepared row(db_, shown.c_str());
        for (const std::int64_t id : rows) {
            sqlite3_reset(row.get());
            row.Bind(1, words ? query.words : query.spaceless);
            row.Bind(2, id);
            row.Bind(3, MarkText(kMarkStart));
            row.Bind(4, MarkText(kMarkEnd));
            row.Bind(5, std::int64_t{kSnippetTokens});
            if (row.Step()) hits.push_back({row.Text(0), row.Text(1), row.Text(2)});
        }
    } catch (const Error&) {
        return {};  // SQLite refused the query: it finds nothing
    }
    return hits;
}

}  // namespace folivra
