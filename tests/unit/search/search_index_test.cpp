#include "search_index.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>

#include "error.h"
#include "key_sync.h"
#include "result_text.h"
#include "scrambler.h"
#include "search_messages.h"
#include "search_query.h"
#include "tokenizers.h"

namespace folivra {
namespace {

PageText Page(std::string title, std::string headings, std::string body) {
    return PageText{std::move(title), std::move(headings), std::move(body), {}};
}

std::string SampleEntry() {
    SearchIndexBuilder builder;
    builder.AddPage("es/educacion.htm", Page("Educación", "", "La educación para todos."));
    builder.AddPage("fr/cv.htm", Page("Curriculum", "Mon résumé", "Un résumé de carrière."));
    builder.AddPage("body.htm", Page("Other", "", "Lighthouse keepers and lighthouses."));
    builder.AddPage("title.htm", Page("Lighthouse", "", "About the coast."));
    builder.AddPage("heading.htm", Page("Coast", "Lighthouse", "Cliffs."));
    builder.AddPage("ja/\x93\x8C.htm", Page("東京", "", "東京大学の研究について。"));
    builder.AddPage("zh/body.htm", Page("其他", "", "灯塔看守人和灯塔看守人的故事"));
    builder.AddPage("zh/title.htm", Page("灯塔看守", "", "关于海岸。"));
    builder.AddPage("zh/heading.htm", Page("海岸", "灯塔看守", "悬崖。"));
    return builder.Finish();
}

std::vector<std::string> Paths(const std::vector<SearchHit>& hits) {
    std::vector<std::string> paths;
    for (const SearchHit& hit : hits) paths.push_back(hit.storePath);
    return paths;
}

struct FindCase {
    const char* typed;
    std::vector<std::string> paths;  // best first
};

TEST(SearchIndex, FindsWordsWhateverTheirCaseAccentsOrEnding) {
    const SearchIndex index(SampleEntry());
    EXPECT_EQ(index.PageCount(), 9u);
    const FindCase cases[] = {
        {"educacion", {"es/educacion.htm"}},
        {"EDUCACIÓN", {"es/educacion.htm"}},
        {"educ", {"es/educacion.htm"}},
        {"RESUME", {"fr/cv.htm"}},
        {"resume carriere", {"fr/cv.htm"}},
        {"resume educacion", {}},
        // The title outranks a heading, which outranks the body (even with two hits there).
        {"lighthouse", {"title.htm", "heading.htm", "body.htm"}},
        {"灯塔看守", {"zh/title.htm", "zh/heading.htm", "zh/body.htm"}},
        {"東京大学", {"ja/\x93\x8C.htm"}},
        {"大学の研", {"ja/\x93\x8C.htm"}},
        // Two characters, at the start, inside and at the end of a run; one is too few.
        {"東京", {"ja/\x93\x8C.htm"}},
        {"研究", {"ja/\x93\x8C.htm"}},
        {"つい", {"ja/\x93\x8C.htm"}},
        {"灯塔", {"zh/title.htm", "zh/heading.htm", "zh/body.htm"}},
        {"海岸", {"zh/heading.htm", "zh/title.htm"}},
        {"東", {}},
        {"京大 educacion", {}},
        {"\"", {}},
        {"AND", {"body.htm"}},  // a plain word, found in "keepers and lighthouses"
        {"NEAR(", {}},
        {"educ*)\"(", {"es/educacion.htm"}},
        {"-coast", {"heading.htm", "title.htm"}},
    };
    for (const FindCase& c : cases) {
        EXPECT_EQ(Paths(index.Search(c.typed, 10)), c.paths) << c.typed;
    }
}

TEST(SearchIndex, SnippetsMarkTheMatchesOfTheRowsShown) {
    const SearchIndex index(SampleEntry());
    const std::vector<SearchHit> hits = index.Search("educacion", 10);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].title, "Educación");
    EXPECT_EQ(hits[0].snippet,
              "La \x02"
              "educación\x03 para todos.");
    const std::vector<SearchHit> japanese = index.Search("東京大学", 10);
    ASSERT_EQ(japanese.size(), 1u);
    EXPECT_NE(japanese[0].snippet.find("\x02"), std::string::npos) << japanese[0].snippet;
    EXPECT_EQ(Paths(index.Search("lighthouse", 2)),
              (std::vector<std::string>{"title.htm", "heading.htm"}));
}

// A body of forty numbered words, some of them replaced, ending with a full stop.
std::string Words(const std::map<int, std::string>& replaced) {
    std::string body;
    for (int i = 0; i < 40; ++i) {
        const auto found = replaced.find(i);
        body +=
            (i ? " " : "") + (found != replaced.end() ? found->second : "w" + std::to_string(i));
    }
    return body + ".";
}

// The snippet of the one page that typing finds, in an index of that page alone.
std::string OnlySnippet(const std::string& body, const char* typed) {
    SearchIndexBuilder builder;
    builder.AddPage("page.htm", Page("Page", "", body));
    const SearchIndex index(builder.Finish());
    const std::vector<SearchHit> hits = index.Search(typed, 10);
    EXPECT_EQ(hits.size(), 1u) << typed;
    return hits.empty() ? std::string() : hits[0].snippet;
}

// Twelve words around the matches, the window that holds most of the query (the first such),
// an ellipsis where words were left out, the whole text when it is short.
TEST(SearchIndex, SnippetsShowTheWindowWithMostOfTheQuery) {
    const struct {
        std::map<int, std::string> replaced;
        const char* typed;
        std::string snippet;
    } cases[] = {
        {{{5, "alpha"}, {30, "alpha"}, {31, "beta"}},
         "alpha beta",
         "\xE2\x80\xA6w25 w26 w27 w28 w29 \x02"
         "alpha\x03 \x02"
         "beta\x03 w32 w33 w34 w35 w36\xE2\x80\xA6"},
        // Each match has marks of its own, never one pair across punctuation.
        {{{5, "VACUUM"}, {6, "FULL."}, {7, "VACUUM"}, {8, "FULL"}},
         "vacuum full",
         "w0 w1 w2 w3 w4 \x02VACUUM\x03 \x02"
         "FULL\x03. \x02VACUUM\x03 \x02"
         "FULL\x03 w9 w10 w11\xE2\x80\xA6"},
        {{{5, "alpha"}, {30, "alpha"}},
         "alpha",
         "w0 w1 w2 w3 w4 \x02"
         "alpha\x03 w6 w7 w8 w9 w10 w11\xE2\x80\xA6"},
        {{{38, "alpha"}},
         "alpha",
         "\xE2\x80\xA6w28 w29 w30 w31 w32 w33 w34 w35 w36 w37 \x02"
         "alpha\x03 w39."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OnlySnippet(Words(c.replaced), c.typed), c.snippet) << c.typed;
    }
    // Runs of a script written without spaces: the snippet is the page's own text around them,
    // other scripts and digits included, and overlapping matches share their marks.
    const struct {
        const char* body;
        const char* typed;
        std::string snippet;
    } spaceless[] = {
        {"GNU/Linux チュートリアルの始め方", "チュートリアル",
         "GNU/Linux \x02チュートリアル\x03の始め方"},
        {"GNU/Linux チュートリアルの始め方", "チュートリアル 始め方",
         "GNU/Linux \x02チュートリアル\x03の\x02始め方\x03"},
        {"第2章 パッケージ管理", "パッケージ ケージ管理", "第2章 \x02パッケージ管理\x03"},
        {"あいうえおかきくけこさしすせそたちつてとチュートリアルなにぬねのはひふへほまみむめもやゆ"
         "よらり",
         "チュートリアル",
         "\xE2\x80\xA6くけこさしすせそたちつてと\x02チュートリアル\x03なにぬねのはひふへほまみむ"
         "\xE2\x80\xA6"},
    };
    for (const auto& c : spaceless) EXPECT_EQ(OnlySnippet(c.body, c.typed), c.snippet) << c.typed;
    // Words in a page of a script written without spaces: found where they touch such runs,
    // never marked together across one, and a snippet whose dozen words lie far apart is cut to
    // some 190 bytes around its matches, at the edge of a word where one is near.
    const auto repeated = [](const char* character, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) text += character;
        return text;
    };
    const struct {
        std::string body;
        const char* typed;
        std::string snippet;
    } mixed[] = {
        {"Debianパッケージ管理とapt-getの使い方", "debian apt-get",
         "\x02"
         "Debian\x03パッケージ管理と\x02"
         "apt\x03-\x02get\x03の使い方"},
        {"Intro " + repeated("あ", 100) + " alpha " + repeated("い", 100) + " omega", "alpha",
         "\xE2\x80\xA6" + repeated("あ", 31) + " \x02" + "alpha\x03 " + repeated("い", 31) +
             "\xE2\x80\xA6"},
        {"Intro " + repeated("あ", 100) + " alpha " + repeated("い", 20) +
             " supercalifragilistic expialidocious " + repeated("う", 50),
         "alpha",
         "\xE2\x80\xA6" + repeated("あ", 31) + " \x02" + "alpha\x03 " + repeated("い", 20) +
             " supercalifragilistic\xE2\x80\xA6"},
    };
    for (const auto& c : mixed) EXPECT_EQ(OnlySnippet(c.body, c.typed), c.snippet) << c.typed;
    // A long page full of the word: the window comes from the matches, not from every word.
    std::string full;
    for (int i = 0; i < 20000; ++i) full += "beacon ";
    SearchIndexBuilder builder;
    builder.AddPage("full.htm", Page("Full", "", full));
    const SearchIndex index(builder.Finish());
    const std::vector<SearchHit> hits = index.Search("beac", 10);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(
        hits[0].snippet.starts_with("\x02"
                                    "beacon\x03 \x02"
                                    "beacon\x03"))
        << hits[0].snippet;
}

std::string WithImage(std::string_view image, std::uint32_t version = kSearchFormatVersion) {
    std::string entry = SearchEntryOf(image);
    for (int i = 0; i < 4; ++i) entry[8 + i] = static_cast<char>((version >> (8 * i)) & 0xFF);
    return entry;
}

// The entry's database opened as it is, to look at or change with SQL; nullptr if it will not.
sqlite3* OpenImage(const std::string& entry) {
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) return nullptr;
    const std::string image(CheckSearchEntry(entry));
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    image.copy(reinterpret_cast<char*>(copy), image.size());
    if (sqlite3_deserialize(db, "main", copy, image.size(), image.size(),
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    AddWordTokenizer(db);
    AddSpacelessTokenizer(db);
    return db;
}

// The entry with its database changed by sql, the digest made anew: damage that the digest
// cannot tell.
std::string ChangedEntry(const std::string& entry, const char* sql) {
    sqlite3* db = OpenImage(entry);
    if (db == nullptr || sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql;
        sqlite3_close(db);
        return {};
    }
    sqlite3_int64 size = 0;
    unsigned char* changed = sqlite3_serialize(db, "main", &size, 0);
    std::string result = WithImage(std::string_view(reinterpret_cast<const char*>(changed), size));
    sqlite3_free(changed);
    sqlite3_close(db);
    return result;
}

struct DamageCase {
    const char* name;
    std::string entry;
    std::string error;
};

TEST(SearchIndex, ADamagedEntryIsRefusedWithItsReason) {
    const std::string good = SampleEntry();
    const std::string image(CheckSearchEntry(good));
    std::string flipped = good;
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 1);
    std::string badMark = good;
    badMark[0] = 'X';
    const DamageCase cases[] = {
        {"empty", "", std::string(messages::kIndexTooShort)},
        {"header cut", good.substr(0, kSearchHeaderSize - 1),
         std::string(messages::kIndexTooShort)},
        {"other mark", badMark, std::string(messages::kIndexNotAnIndex)},
        {"version 0", WithImage(image, 0), std::string(messages::kIndexNotAnIndex)},
        {"newer", WithImage(image, 7), messages::IndexNewerVersion(7)},
        {"older", WithImage(image, kSearchFormatVersion - 1),
         messages::IndexOlderVersion(kSearchFormatVersion - 1)},
        {"truncated", good.substr(0, good.size() - 1), std::string(messages::kIndexTruncated)},
        {"longer", good + "x", std::string(messages::kIndexTruncated)},
        {"flipped byte", flipped, std::string(messages::kIndexDigestMismatch)},
        {"not SQLite", WithImage("not a database at all"),
         std::string(messages::kIndexWrongTables)},
        {"SQLite cut", WithImage(image.substr(0, 4096)), std::string(messages::kIndexWrongTables)},
        // Page lengths that the ranking could not read.
        {"row size of a row not there",
         ChangedEntry(good, "UPDATE pages_docsize SET id = 99 WHERE id = 1"),
         std::string(messages::kIndexWrongTables)},
        {"row size cut in a varint",
         ChangedEntry(good, "UPDATE pages_docsize SET sz = x'0281' WHERE id = 1"),
         std::string(messages::kIndexWrongTables)},
        {"spaceless row size of a row not there",
         ChangedEntry(good, "UPDATE spaceless_docsize SET id = 99 WHERE id = 6"),
         std::string(messages::kIndexWrongTables)},
        // Objects of anyone else's, or ours said otherwise: only the schema the index is
        // written with is read.
        {"a view of its own", ChangedEntry(good, "CREATE VIEW extra AS SELECT 1"),
         std::string(messages::kIndexWrongTables)},
        {"a trigger",
         ChangedEntry(good, "CREATE TRIGGER t AFTER INSERT ON page_text BEGIN SELECT 1; END"),
         std::string(messages::kIndexWrongTables)},
        {"an index", ChangedEntry(good, "CREATE INDEX titles ON page_text(title)"),
         std::string(messages::kIndexWrongTables)},
        {"a table", ChangedEntry(good, "CREATE TABLE extra(a)"),
         std::string(messages::kIndexWrongTables)},
        {"the kept text as an endless view",
         ChangedEntry(good,
                      "DROP VIEW page_content; CREATE VIEW page_content AS WITH RECURSIVE "
                      "n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i AS id, '' AS "
                      "path, '' AS title, '' AS headings, '' AS body FROM n"),
         std::string(messages::kIndexWrongTables)},
        // More pages than an image of its size can hold: nothing is allocated for them.
        {"a row id beyond the image's size",
         ChangedEntry(good, "UPDATE page_text SET id = 100000000 WHERE id = 9"),
         std::string(messages::kIndexWrongTables)},
    };
    // The same from memory and read from a store block by block.
    const auto opens = {
        +[](const std::string& entry) { SearchIndex index(entry); },
        +[](const std::string& entry) {
            SearchIndex index(entry.size(), [&](std::uint64_t offset, std::size_t count,
                                                char* target, KeyAtStart) {
                ASSERT_LE(offset + count, entry.size());
                entry.copy(target, count, static_cast<std::size_t>(offset));
            });
        },
    };
    for (const auto open : opens) {
        for (const DamageCase& c : cases) {
            try {
                open(c.entry);
                ADD_FAILURE() << c.name << ": accepted";
            } catch (const Error& error) {
                EXPECT_EQ(error.what(), messages::SearchIndexProblem(c.error)) << c.name;
            }
        }
        EXPECT_NO_THROW(open(good));
    }
    EXPECT_EQ(CheckSearchEntry(good), image);
}

// The reader ranks with FTS5's bm25, with the page lengths read once: the same order as bm25
// itself over pages of 3 to 17,000 words (lengths kept in one, two and three bytes).
// Each column is ranked by its own BM25, weighted: a page with the word in its title comes before
// every page without it there, then a page with it in a heading, whatever the bodies hold; among
// pages alike in those, more matches in the body come first, and at as many matches the shorter
// body. The same holds in the table of scripts written without spaces.
TEST(SearchIndex, RanksTitlesThenHeadingsThenBodiesEachByItsOwnBm25) {
    struct Made {
        bool titled, headed;
        int length, hits;
    };
    std::map<std::string, Made> made;
    SearchIndexBuilder builder;
    int page = 0;
    for (const int length : {3, 60, 130, 900, 17000}) {
        for (int hits = 1; hits <= 4; ++hits) {
            std::string body;
            for (int i = 0; i < length; ++i) {
                body += "filler ";
                if (i % 10 == 0) body += "填充文字 ";
            }
            for (int i = 0; i < hits; ++i) body += "beacon 灯塔看守 ";
            const bool titled = page % 5 == 0, headed = page % 3 == 0;
            const std::string path = "p" + std::to_string(page++) + ".htm";
            builder.AddPage(path, Page(titled ? "Beacon page 灯塔看守" : "Page",
                                       headed ? "Beacon 灯塔看守" : "", body));
            made[path] = {titled, headed, length, hits};
        }
    }
    for (int i = 0; i < 5; ++i) {  // pages without the word, so that it is not in every page
        builder.AddPage("other" + std::to_string(i) + ".htm", Page("Other", "", "filler 填充文字"));
    }
    const SearchIndex index(builder.Finish());
    for (const char* typed : {"beacon", "beac", "灯塔看守", "灯塔看"}) {
        const std::vector<std::string> paths = Paths(index.Search(typed, 100));
        ASSERT_EQ(paths.size(), made.size()) << typed;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            for (std::size_t j = i + 1; j < paths.size(); ++j) {
                const Made& a = made.at(paths[i]);
                const Made& b = made.at(paths[j]);
                const auto where = [&] {
                    return std::string(typed) + ": " + paths[i] + " before " + paths[j];
                };
                ASSERT_GE(a.titled, b.titled) << where();
                if (a.titled != b.titled) continue;
                ASSERT_GE(a.headed, b.headed) << where();
                if (a.headed != b.headed) continue;
                if (a.length == b.length) {
                    EXPECT_GT(a.hits, b.hits) << where();
                }
                if (a.hits == b.hits) {
                    EXPECT_LT(a.length, b.length) << where();
                }
            }
        }
    }
}

// A typed word finds the longer words it begins, but the word itself ranks above them.
TEST(SearchIndex, RanksTheWordAsTypedAboveLongerWordsItBegins) {
    SearchIndexBuilder builder;
    std::string many;
    for (int i = 0; i < 30; ++i) many += "QStringList holds QString values. ";
    builder.AddPage("qstringlist.htm", Page("QStringList Class", "", many));
    builder.AddPage("qstring.htm", Page("QString Class", "", "A QString holds text."));
    builder.AddPage("other.htm", Page("Other", "", "Nothing of it."));
    const SearchIndex index(builder.Finish());
    EXPECT_EQ(Paths(index.Search("qstring", 10)),
              (std::vector<std::string>{"qstring.htm", "qstringlist.htm"}));
    EXPECT_EQ(Paths(index.Search("qstringl", 10)), (std::vector<std::string>{"qstringlist.htm"}));
    // The whole word is asked only to rank: the snippet marks each match once.
    const std::vector<SearchHit> hits = index.Search("qstring holds", 10);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().snippet, "A \x02QString\x03 \x02holds\x03 text.");
}

// An index of many pages, which takes many blocks: page n has the words "common" and "wn" (n
// spelled out by its digits' names, "wonetwo") and a body of some length.
std::string ManyPagesEntry(int pages) {
    static const char* const digits[] = {"zero", "one", "two",   "three", "four",
                                         "five", "six", "seven", "eight", "nine"};
    SearchIndexBuilder builder;
    for (int n = 0; n < pages; ++n) {
        std::string word = "w";
        for (const char digit : std::to_string(n)) word += digits[digit - '0'];
        std::string body = "common " + word;
        for (int i = 0; i < 40; ++i) body += " filler" + std::to_string((n * 7 + i) % 500);
        builder.AddPage("p" + std::to_string(n) + ".htm", Page("Page " + word, "", body));
    }
    return builder.Finish();
}

// A large index is opened without reading it whole: its blocks are read and checked as searches
// need them, and a damaged one is found when read, the index then said to be damaged.
TEST(SearchIndex, ReadsAndChecksBlocksAsSearchesNeedThem) {
    const std::string entry = ManyPagesEntry(3000);
    const std::string image = CheckSearchEntry(entry);
    ASSERT_GT(image.size(), 8 * kIndexBlockSize);
    std::uint64_t read = 0;
    const auto reader = [&](const std::string& bytes) {
        return [&read, &bytes](std::uint64_t offset, std::size_t count, char* target, KeyAtStart) {
            read += count;
            bytes.copy(target, count, static_cast<std::size_t>(offset));
        };
    };
    {
        const SearchIndex index(entry.size(), reader(entry));
        EXPECT_EQ(index.PageCount(), 3000u);
        EXPECT_LT(read, entry.size() / 2);
        const std::vector<SearchHit> hits = index.Search("wonetwothree", 10);
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits[0].storePath, "p123.htm");
        EXPECT_LT(read, entry.size() / 2);
        EXPECT_FALSE(index.Damaged());
    }
    // One byte changed in each block in turn: never a result from a damaged block.
    const std::size_t blocks = IndexBlockCount(image.size());
    const std::size_t imageAt = kSearchHeaderSize + 32 * blocks + kKeySyncBytes;
    for (std::size_t block = 0; block * kIndexBlockSize < image.size(); ++block) {
        std::string damaged = entry;
        const std::size_t at = imageAt + block * (kKeySyncBytes + kIndexBlockSize) + 100;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
        try {
            const SearchIndex index(damaged.size(), reader(damaged));
            for (const char* typed : {"common", "wonetwothree", "filler", "page"}) {
                const bool before = index.Damaged();
                const std::vector<SearchHit> hits = index.Search(typed, 20);
                if (!before && index.Damaged()) {
                    EXPECT_TRUE(hits.empty()) << block << typed;
                }
            }
        } catch (const Error& error) {
            EXPECT_EQ(error.what(), messages::SearchIndexProblem(messages::kIndexDigestMismatch))
                << block;
        }
        EXPECT_THROW(CheckSearchEntry(damaged), Error) << block;
    }
}

// Work on an index is bounded: a search or an opening that takes longer, or more memory, than
// allowed ends, and finds nothing or refuses the index.
TEST(SearchIndex, EveryUseOfAnIndexIsBoundedInTimeAndMemory) {
    const std::string entry = ManyPagesEntry(300);
    EXPECT_EQ(SearchIndex(entry).Search("common", 500).size(), 300u);
    const SearchBounds noTime{.open = std::chrono::milliseconds(10000),
                              .query = std::chrono::milliseconds(0)};
    EXPECT_TRUE(SearchIndex(entry, noTime).Search("common", 500).empty());
    const SearchBounds noMemory{.memory = 0};
    try {
        const SearchIndex index(entry, noMemory);
        EXPECT_TRUE(index.Search("common", 500).empty());
    } catch (const Error& error) {
        EXPECT_EQ(error.what(), messages::SearchIndexProblem(messages::kIndexTooCostly));
    }
    try {
        const SearchIndex index(entry, SearchBounds{.open = std::chrono::milliseconds(0)});
        ADD_FAILURE() << "opened without time to open";
    } catch (const Error& error) {
        EXPECT_EQ(error.what(), messages::SearchIndexProblem(messages::kIndexTooCostly));
    }
}

// Titles are cut to a readable length when a page is indexed, and again when a result is shown,
// whatever the index holds; so are snippets.
TEST(SearchIndex, TitlesAndSnippetsAreCutToAReadableLength) {
    const std::string longTitle = "Lighthouse " + std::string(1 << 20, 'x');
    std::string longWord(1 << 20, 'y');
    SearchIndexBuilder builder;
    builder.AddPage("long.htm", Page(longTitle, "", "lighthouse " + longWord));
    const SearchIndex built(builder.Finish());
    const std::string crafted =
        ChangedEntry(SampleEntry(),
                     "UPDATE page_text SET title = 'Lighthouse ' || printf('%.*c', 1000000, "
                     "'z') WHERE id = 4");
    const SearchIndex craftedIndex(crafted);
    for (const SearchIndex* index : {&built, &craftedIndex}) {
        const std::vector<SearchHit> hits = index->Search("lighthouse", 10);
        ASSERT_FALSE(hits.empty());
        for (const SearchHit& hit : hits) {
            EXPECT_LE(hit.title.size(), kMaxTitleBytes + 3);
            EXPECT_LE(hit.snippet.size(), kMaxSnippetBytes + 4);
        }
        EXPECT_TRUE(hits[0].title.starts_with("Lighthouse ")) << hits[0].title.substr(0, 20);
    }
    const struct {
        std::string text;
        std::size_t max;
        std::string cut;
    } cuts[] = {
        {"short", 10, "short"},
        {"two words here", 7, "two\xE2\x80\xA6"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 3, "\xC3\xA9\xE2\x80\xA6"},  // never inside a character
        {"ab \x02marked words\x03", 12, "ab \x02marked\x03\xE2\x80\xA6"},
    };
    for (const auto& c : cuts) EXPECT_EQ(CutToLength(c.text, c.max), c.cut) << c.text;
}

// A hostile or damaged row of kept text loses its snippet, never the search.
TEST(SearchIndex, AnUnreadableKeptTextLosesOnlyItsSnippet) {
    // A frame that claims 1 GB, and one that is no frame at all.
    const std::string entry =
        ChangedEntry(SampleEntry(),
                     "UPDATE page_text SET packed = x'28B52FFDA000000040' WHERE id = 1;"
                     "UPDATE page_text SET packed = x'0102' WHERE id = 2;");

    const SearchIndex index(entry);
    for (const char* typed : {"educacion", "resume"}) {
        const std::vector<SearchHit> hits = index.Search(typed, 10);
        ASSERT_EQ(hits.size(), 1u) << typed;
        EXPECT_EQ(hits[0].snippet, "") << typed;
    }
    EXPECT_EQ(Paths(index.Search("lighthouse", 10)),
              (std::vector<std::string>{"title.htm", "heading.htm", "body.htm"}));
}

}  // namespace
}  // namespace folivra
