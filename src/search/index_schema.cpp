#include "index_schema.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "error.h"
#include "search_index.h"
#include "sqlite_statement.h"
#include "tokenizers.h"

namespace folivra {
namespace {

// The index keeps no copy of the text: headings and body are kept zstd-compressed in
// page_text and unpacked by the view that FTS5 reads them through, which it does only for the
// snippets of the rows shown.
constexpr const char* kSchema = R"SQL(
PRAGMA page_size = 4096;
PRAGMA user_version = 6;
CREATE TABLE page_text(id INTEGER PRIMARY KEY, path BLOB, title TEXT, packed BLOB);
CREATE VIEW page_content AS SELECT id, path, title, unpacked_text(packed, 0) AS headings,
    unpacked_text(packed, 1) AS body FROM page_text;
CREATE VIRTUAL TABLE pages USING fts5(path UNINDEXED, title, headings, body,
    content = 'page_content', content_rowid = 'id',
    tokenize = 'folivra_words remove_diacritics 2', prefix = '2 3');
INSERT INTO pages(pages, rank) VALUES('rank', 'bm25()SQL" FOLIVRA_COLUMN_WEIGHTS R"SQL()');
CREATE VIRTUAL TABLE spaceless USING fts5(title, headings, body, content = '',
    tokenize = 'folivra_spaceless');
INSERT INTO spaceless(spaceless, rank) VALUES('rank', 'bm25()SQL" FOLIVRA_TEXT_WEIGHTS R"SQL()');
)SQL";

struct SchemaRow {
    std::string type, name, table, sql;
};

std::vector<SchemaRow> SchemaOf(sqlite3* db) {
    std::vector<SchemaRow> rows;
    Prepared read(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY name, type");
    while (read.Step()) rows.push_back({read.Text(0), read.Text(1), read.Text(2), read.Text(3)});
    return rows;
}

// What CreateIndexSchema makes, as this program's SQLite writes it.
std::vector<SchemaRow> ReferenceSchema() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw Error("SQLite: cannot open a database in memory");
    }
    try {
        AddWordTokenizer(db);
        AddSpacelessTokenizer(db);
        CreateIndexSchema(db);
        std::vector<SchemaRow> rows = SchemaOf(db);
        sqlite3_close(db);
        return rows;
    } catch (const Error&) {
        sqlite3_close(db);
        throw;
    }
}

// FTS5's own tables (pages_data, spaceless_idx…) are written in the words of the SQLite that
// built the index, which may be another version than the reader's: their names and kinds must
// match, their wording need not. FTS5 reads them with statements of its own.
bool IsFts5Table(const SchemaRow& row) {
    return row.type == "table" && row.name == row.table &&
           (row.name.starts_with("pages_") || row.name.starts_with("spaceless_"));
}

}  // namespace

void CreateIndexSchema(sqlite3* db) {
    Execute(db, kSchema);
}

void CheckIndexSchema(sqlite3* db) {
    static const std::vector<SchemaRow> reference = ReferenceSchema();
    const std::vector<SchemaRow> found = SchemaOf(db);
    const auto same = [](const SchemaRow& a, const SchemaRow& b) {
        return std::tie(a.type, a.name, a.table) == std::tie(b.type, b.name, b.table) &&
               (IsFts5Table(a) || a.sql == b.sql);
    };
    if (found.size() != reference.size() ||
        !std::equal(found.begin(), found.end(), reference.begin(), same)) {
        throw Error("SQLite: the index holds other objects than its own");
    }
}

}  // namespace folivra
