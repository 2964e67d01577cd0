#pragma once

struct sqlite3;

// Titles count ten times and headings five times as much as body text; the path is not text.
// The index's own rank, for FTS5 alone, is bm25 with these weights; the reader ranks with
// its own function, which weighs each column's own BM25. The spaceless table has the same
// columns but the path.
#define FOLIVRA_TEXT_WEIGHTS "10.0, 5.0, 1.0"
#define FOLIVRA_COLUMN_WEIGHTS "0.0, " FOLIVRA_TEXT_WEIGHTS

namespace folivra {

// The tables of a search index (docs/format.md, "The search index"). The word and spaceless
// tokenizers and unpacked_text must be on the connection before either call.

// Creates the tables in an empty database. Throws Error.
void CreateIndexSchema(sqlite3* db);

// Throws Error unless the database holds exactly the objects CreateIndexSchema makes: the same
// names and kinds, and our own tables and view in the same words. A view, trigger, index or table
// of anyone else's, or one of ours said otherwise, could make reading it cost without bound.
void CheckIndexSchema(sqlite3* db);

}  // namespace folivra
