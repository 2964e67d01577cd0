#include "search_index.h"

#include <sqlite3.h>
#include <zstd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <vector>

#include "error.h"
#include "index_schema.h"
#include "result_text.h"
#include "search_messages.h"
#include "search_query.h"
#include "sqlite_statement.h"
#include "tokenizers.h"

namespace folivra {
namespace {

constexpr std::size_t kPageColumns = 4;       // path, title, headings, body
constexpr std::size_t kSpacelessColumns = 3;  // title, headings, body

// The most that one page's packed text may unpack to: a page's text stops growing just past
// kMaxPageText, so twice that is never a real page.
constexpr std::size_t kMaxUnpacked = 2 * kMaxPageText;
constexpr int kPackLevel = 3;

// headings, a zero byte, body: compressed as one zstd frame.
std::string PackText(std::string_view headings, std::string_view body) {
    std::string plain;
    plain.reserve(headings.size() + 1 + body.size());
    plain.append(headings).append(1, '\0').append(body);
    std::string packed(ZSTD_compressBound(plain.size()), '\0');
    const std::size_t size =
        ZSTD_compress(packed.data(), packed.size(), plain.data(), plain.size(), kPackLevel);
    if (ZSTD_isError(size)) throw Error(std::string("zstd: ") + ZSTD_getErrorName(size));
    packed.resize(size);
    return packed;
}

// unpacked_text(packed, part): part 0 the headings, 1 the body. A frame that does not say its
// size, says too large a one or does not unpack gives empty text, never an error: a damaged row
// only loses its snippet.
void UnpackedText(sqlite3_context* context, int, sqlite3_value** args) {
    const void* packed = sqlite3_value_blob(args[0]);
    const int packedSize = sqlite3_value_bytes(args[0]);
    const int part = sqlite3_value_int(args[1]);
    const unsigned long long size =
        packed == nullptr ? 0
                          : ZSTD_getFrameContentSize(packed, static_cast<std::size_t>(packedSize));
    if (size == 0 || size > kMaxUnpacked) {  // also ZSTD_CONTENTSIZE_UNKNOWN and _ERROR
        sqlite3_result_text(context, "", 0, SQLITE_STATIC);
        return;
    }
    std::string plain(static_cast<std::size_t>(size), '\0');
    const std::size_t unpacked =
        ZSTD_decompress(plain.data(), plain.size(), packed, static_cast<std::size_t>(packedSize));
    if (ZSTD_isError(unpacked) || unpacked != plain.size()) {
        sqlite3_result_text(context, "", 0, SQLITE_STATIC);
        return;
    }
    const std::size_t split = std::min(plain.find('\0'), plain.size());
    const std::string_view text =
        part == 0 ? std::string_view(plain).substr(0, split)
                  : std::string_view(plain).substr(std::min(split + 1, plain.size()));
    sqlite3_result_text64(context, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void AddUnpackFunction(sqlite3* db) {
    // Innocuous: the stored view may call it whatever the schema's trust.
    if (sqlite3_create_function_v2(db, "unpacked_text", 2,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                   UnpackedText, nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw Error("SQLite: " + std::string(sqlite3_errmsg(db)));
    }
}

// The snippet: about a dozen words of the body around the best match.
constexpr int kSnippetTokens = 12;
// For runs of a script written without spaces, a snippet of about as much text, in bytes (some
// thirty such characters), and the most matches of a page looked at for it.
constexpr std::size_t kSpacelessSnippetBytes = 96;
constexpr std::size_t kSpacelessSnippetMatches = 10000;
// A word snippet whose dozen words lie further apart than this, in bytes (in a page of such a
// script, whose runs are not words), is cut to this many bytes around its matches instead.
constexpr std::size_t kWordSnippetBytes = 2 * kSpacelessSnippetBytes;

[[noreturn]] void Fail(std::string_view reason) {
    throw Error(messages::SearchIndexProblem(reason));
}

// FTS5 keeps a row's column lengths in tokens as SQLite varints, one a column: 7 bits a byte,
// most significant first, the high bit set on every byte but the last (the ninth keeps 8 bits).
// Reads exactly lengths.size() of them; false when the bytes hold fewer or more.
bool ReadVarints(const unsigned char* bytes, std::size_t size, std::span<std::uint32_t> lengths) {
    std::size_t at = 0;
    for (std::uint32_t& length : lengths) {
        std::uint64_t value = 0;
        for (int n = 1;; ++n) {
            if (at >= size) return false;
            const unsigned char byte = bytes[at++];
            if (n == 9) {
                value = (value << 8) | byte;
                break;
            }
            value = (value << 7) | (byte & 0x7F);
            if ((byte & 0x80) == 0) break;
        }
        length = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
    }
    return at == size;
}

// Each page's column lengths in tokens, at [row id * columns + column], read once from an FTS5
// table's row sizes (table_docsize); throws Error when that table is not as the builder writes
// it (row ids 1 to rows, one length a column).
std::vector<std::uint32_t> ReadRowLengths(sqlite3* db, const std::string& table, std::int64_t rows,
                                          std::size_t columns) {
    if (Count(db, ("SELECT count(*) FROM " + table).c_str()) > rows)
        throw Error("SQLite: more row sizes than rows");
    std::vector<std::uint32_t> lengths((static_cast<std::size_t>(rows) + 1) * columns, 0);
    Prepared sizesOf(db, ("SELECT id, sz FROM " + table).c_str());
    while (sizesOf.Step()) {
        const std::int64_t id = sizesOf.Int(0);
        const auto* sizes =
            static_cast<const unsigned char*>(sqlite3_column_blob(sizesOf.get(), 1));
        const int size = sqlite3_column_bytes(sizesOf.get(), 1);
        if (id < 1 || id > rows) throw Error("SQLite: row sizes out of order");
        const std::span row(lengths.data() + static_cast<std::size_t>(id) * columns, columns);
        if (sizes != nullptr && !ReadVarints(sizes, static_cast<std::size_t>(size), row))
            throw Error("SQLite: row sizes out of order");
    }
    return lengths;
}

// How much a phrase that asks for a typed word whole (SearchQuery::kWhole) adds to the rank,
// against the typed word itself: enough to put the word above the longer words it begins, too
// little to lift a page above one that has the word in a better column.
constexpr double kWholeWordShare = 0.3;

// Whether a phrase of a query asks for the word before it whole, and the share of the rank of a
// phrase: 1, or kWholeWordShare for such a phrase. kinds holds SearchQuery's phrase letters, or
// is empty (every phrase is a part of the query of its own).
bool AsksWhole(std::string_view kinds, int phrase) {
    const auto at = static_cast<std::size_t>(phrase);
    return phrase >= 0 && at < kinds.size() && kinds[at] == SearchQuery::kWhole;
}
double PhraseShare(std::string_view kinds, int phrase) {
    return AsksWhole(kinds, phrase) ? kWholeWordShare : 1.0;
}

// Text of an argument of an FTS5 function, "" when it is missing or not text.
std::string_view TextArgument(int argc, sqlite3_value** argv, int n) {
    if (n >= argc || sqlite3_value_type(argv[n]) != SQLITE_TEXT) return {};
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(argv[n]));
    return {bytes == nullptr ? "" : bytes, static_cast<std::size_t>(sqlite3_value_bytes(argv[n]))};
}

// What RankFunction keeps for one query: each column's average length and each phrase's inverse
// document frequency.
struct RankData {
    std::vector<double> averageLength;  // by column
    std::vector<double> idf;            // by phrase
    std::vector<double> frequency;      // of the row at hand, [phrase * columns + column]
};

int CountRow(const Fts5ExtensionApi*, Fts5Context*, void* count) {
    ++*static_cast<sqlite3_int64*>(count);
    return SQLITE_OK;
}

// BM25 (k1 = 1.2, b = 0.75, FTS5's inverse document frequencies) of each column on its own,
// weighted by column and summed. A match in the title or the headings therefore ranks above
// matches in the body, however many: each column's term frequency saturates by itself, where
// FTS5's bm25, which adds up the weighted matches of all columns first, lets a long page full of
// a word pass the page that has it in its title. Arguments: one weight a column, then the
// query's phrase letters (SearchQuery::phrases), if any. Row lengths come from the lengths read
// at opening: FTS5 looks them up in its table of row sizes for every matching row, which was
// most of the time of a query that matches most pages.
void RankFunction(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* context, int argc,
                  sqlite3_value** argv) {
    const auto& lengths = *static_cast<const std::vector<std::uint32_t>*>(api->xUserData(fts));
    const int columns = std::max(api->xColumnCount(fts), 1);
    const auto width = static_cast<std::size_t>(columns);
    const std::string_view kinds = TextArgument(argc, argv, columns);
    auto* data = static_cast<RankData*>(api->xGetAuxdata(fts, 0));
    int rc = SQLITE_OK;
    if (data == nullptr) {
        auto made = std::make_unique<RankData>();
        sqlite3_int64 rows = 0;
        rc = api->xRowCount(fts, &rows);
        for (int c = 0; rc == SQLITE_OK && c < columns; ++c) {
            sqlite3_int64 tokens = 0;
            rc = api->xColumnTotalSize(fts, c, &tokens);
            const double average =
                static_cast<double>(tokens) / static_cast<double>(std::max<sqlite3_int64>(rows, 1));
            made->averageLength.push_back(average > 0 ? average : 1.0);  // 1: no matches there
        }
        const int phrases = api->xPhraseCount(fts);
        for (int i = 0; rc == SQLITE_OK && i < phrases; ++i) {
            // A whole word takes the idf of the word as typed: its own would cost another pass
            // over the pages that have it, and its share of the rank is small.
            if (i > 0 && AsksWhole(kinds, i)) {
                made->idf.push_back(made->idf.back());
                continue;
            }
            sqlite3_int64 hits = 0;
            rc = api->xQueryPhrase(fts, i, &hits, CountRow);
            const double idf = std::log((static_cast<double>(rows - hits) + 0.5) /
                                        (static_cast<double>(hits) + 0.5));
            made->idf.push_back(idf <= 0.0 ? 1e-6 : idf);
        }
        made->frequency.resize(made->idf.size() * width);
        if (rc == SQLITE_OK) {
            data = made.get();
            rc = api->xSetAuxdata(fts, made.release(),
                                  [](void* p) { delete static_cast<RankData*>(p); });
        }
    }
    // Each phrase's matches in the row, by column: its own list of positions, which FTS5 gives
    // without sorting the matches of all phrases together.
    if (rc == SQLITE_OK) {
        std::fill(data->frequency.begin(), data->frequency.end(), 0.0);
        for (std::size_t i = 0; rc == SQLITE_OK && i < data->idf.size(); ++i) {
            Fts5PhraseIter iter{};
            int in = -1, offset = 0;
            rc = api->xPhraseFirst(fts, static_cast<int>(i), &iter, &in, &offset);
            for (; rc == SQLITE_OK && in >= 0; api->xPhraseNext(fts, &iter, &in, &offset)) {
                if (in < columns) data->frequency[i * width + static_cast<std::size_t>(in)] += 1.0;
            }
        }
    }
    if (rc != SQLITE_OK) {
        sqlite3_result_error_code(context, rc);
        return;
    }
    const sqlite3_int64 row = api->xRowid(fts);
    const bool known = row > 0 && (static_cast<std::size_t>(row) + 1) * width <= lengths.size();
    const auto lengthOf = [&](int c) {
        if (known) return double(lengths[static_cast<std::size_t>(row) * width + c]);
        int tokens = 0;
        return api->xColumnSize(fts, c, &tokens) == SQLITE_OK ? double(tokens) : 0.0;
    };
    constexpr double k1 = 1.2, b = 0.75;
    double score = 0;
    for (int c = 0; c < columns; ++c) {
        const double weight = c < argc ? sqlite3_value_double(argv[c]) : 1.0;
        if (weight == 0.0) continue;
        const auto at = static_cast<std::size_t>(c);
        const double length = lengthOf(c);
        const double norm = k1 * (1 - b + b * length / data->averageLength[at]);
        for (std::size_t i = 0; i < data->idf.size(); ++i) {
            const double f = data->frequency[i * width + at];
            if (f == 0.0) continue;
            score += weight * PhraseShare(kinds, static_cast<int>(i)) * data->idf[i] *
                     (f * (k1 + 1.0)) / (f + norm);
        }
    }
    sqlite3_result_double(context, -1.0 * score);
}

// A match of the query in a text, for a snippet: where it begins and ends (in tokens or in
// bytes) and which part of the query it matches.
struct SnippetMatch {
    std::size_t begin = 0, end = 0, part = 0;
    int phrase = 0;  // the FTS5 phrase that matched, for a match in tokens
    bool operator<(const SnippetMatch& other) const { return begin < other.begin; }
};

// The stretch of at most width that holds the most different parts of the query, the first such:
// the begin of its first match and the end of its last; 0 and 0 without matches. The matches are
// sorted, and each part is below parts.
std::pair<std::size_t, std::size_t> BestStretch(const std::vector<SnippetMatch>& matches,
                                                std::size_t parts, std::size_t width) {
    std::vector<int> seen(parts, 0);
    int distinct = 0, best = 0;
    std::pair<std::size_t, std::size_t> stretch{0, 0};
    for (std::size_t head = 0, tail = 0; head < matches.size(); ++head) {
        if (seen[matches[head].part]++ == 0) ++distinct;
        while (tail < head && matches[head].end - matches[tail].begin > width) {
            if (--seen[matches[tail++].part] == 0) --distinct;
        }
        if (distinct > best) {
            best = distinct;
            stretch = {matches[tail].begin, matches[head].end};
        }
    }
    return stretch;
}

// text[begin, end) with the byte ranges in it between the marks. The ranges are sorted by their
// begin; one that overlaps or touches the one before shares its marks, and one not wholly inside
// is left unmarked.
std::string MarkedText(std::string_view text, std::size_t begin, std::size_t end,
                       const std::vector<std::pair<std::size_t, std::size_t>>& ranges,
                       std::string_view open, std::string_view close) {
    end = std::min(end, text.size());
    std::string out;
    std::size_t at = std::min(begin, end);
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        if (ranges[r].first < at || ranges[r].second > end || ranges[r].first > ranges[r].second)
            continue;
        const std::size_t rangeBegin = ranges[r].first;
        std::size_t rangeEnd = ranges[r].second;
        while (r + 1 < ranges.size() && ranges[r + 1].first <= rangeEnd &&
               ranges[r + 1].second <= end) {
            rangeEnd = std::max(rangeEnd, ranges[++r].second);
        }
        out.append(text.substr(at, rangeBegin - at));
        out.append(open).append(text.substr(rangeBegin, rangeEnd - rangeBegin)).append(close);
        at = rangeEnd;
    }
    out.append(text.substr(at, end - at));
    return out;
}

// About width bytes of a text around the first stretch of that width that holds the most
// different parts of the query, the matches (sorted byte ranges) in it between the marks, an
// ellipsis where text was left out. Nothing is assumed of the text: a cut never splits a UTF-8
// sequence of valid text, and moves to the edge of an ASCII word when one is near.
std::string BytesSnippet(std::string_view text, const std::vector<SnippetMatch>& matches,
                         std::size_t parts, std::size_t width, std::string_view open,
                         std::string_view close, std::string_view ellipsis) {
    const auto [bestBegin, bestEnd] = BestStretch(matches, parts, width);
    const std::size_t room = width - std::min(width, bestEnd - bestBegin);
    std::size_t begin = bestBegin - std::min(bestBegin, room / 2);
    std::size_t end = std::min(text.size(), std::max(begin + width, bestEnd));
    begin = std::min(begin, end - std::min(end, width));
    const auto continues = [&](std::size_t at) {
        return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
    };
    const auto inWord = [&](std::size_t at) {
        const auto c = static_cast<unsigned char>(text[at]);
        return std::isalnum(c) != 0 && c < 0x80;
    };
    while (begin > 0 && continues(begin)) --begin;
    while (end < text.size() && continues(end)) ++end;
    constexpr std::size_t kWordReach = 16;
    for (std::size_t moved = 0;
         begin > 0 && moved < kWordReach && begin < bestBegin && inWord(begin - 1) && inWord(begin);
         ++moved) {
        ++begin;
    }
    for (std::size_t moved = 0;
         end < text.size() && moved < kWordReach && end > bestEnd && inWord(end - 1) && inWord(end);
         ++moved) {
        --end;
    }
    const bool before = begin > 0, after = end < text.size();
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (const SnippetMatch& match : matches) ranges.emplace_back(match.begin, match.end);
    std::string out(before ? ellipsis : "");
    out += MarkedText(text, begin, end, ranges, open, close);
    if (after) out += ellipsis;
    return out;
}

// What SnippetFunction gathers while the column's text is tokenized.
struct SnippetWindow {
    int first = 0;                  // the window's first token
    int end = 0;                    // one past its last
    int count = 0;                  // tokens seen so far
    std::vector<int> begins, ends;  // byte offsets of the window's tokens
    bool more = false;              // a token follows the window
};

constexpr int kWindowFull = SQLITE_DONE;  // stops the tokenizer: the window is complete

int OnSnippetToken(void* state, int flags, const char*, int, int begin, int end) {
    auto& window = *static_cast<SnippetWindow*>(state);
    if (flags & FTS5_TOKEN_COLOCATED) return SQLITE_OK;
    const int index = window.count++;
    if (index >= window.end) {
        window.more = true;
        return kWindowFull;
    }
    if (index >= window.first) {
        window.begins.push_back(begin);
        window.ends.push_back(end);
    }
    return SQLITE_OK;
}

// snippet_text(table, column, start mark, end mark, ellipsis, tokens): a window of that many
// tokens of the column, the one that holds the most different phrases of the query (the first
// such), the matches in it between the marks, an ellipsis where text was left out. FTS5's own
// snippet scores a window for every match against every other match, which took seconds for a
// long page full of one word; this one goes through the matches once and tokenizes the column
// only up to the window's end.
void SnippetFunction(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* context,
                     int argc, sqlite3_value** argv) {
    if (argc != 6) {
        sqlite3_result_error(context, "snippet_text: six arguments", -1);
        return;
    }
    const int column = sqlite3_value_int(argv[0]);
    const auto text = [&](int n) {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(argv[n]));
        return std::string_view(bytes == nullptr ? "" : bytes,
                                static_cast<std::size_t>(sqlite3_value_bytes(argv[n])));
    };
    const std::string_view open = text(1), close = text(2), ellipsis = text(3);
    const int tokens = std::clamp(sqlite3_value_int(argv[4]), 1, 64);

    // The part of the query of each phrase: the typed word that a phrase asking for it whole
    // (SearchQuery::kWhole) repeats is that phrase's part too.
    const std::string_view kinds = TextArgument(argc, argv, 5);
    const int phrases = std::max(api->xPhraseCount(fts), 0);
    std::vector<std::size_t> partOf(static_cast<std::size_t>(phrases));
    std::size_t parts = 0;
    for (int i = 0; i < phrases; ++i) {
        const bool repeats = i > 0 && AsksWhole(kinds, i);
        partOf[static_cast<std::size_t>(i)] = repeats ? parts - 1 : parts++;
    }
    // The matches in the column, in tokens, in the order of the text.
    int instances = 0;
    int rc = api->xInstCount(fts, &instances);
    std::vector<SnippetMatch> matches;
    for (int i = 0; rc == SQLITE_OK && i < instances; ++i) {
        int phrase = 0, in = 0, offset = 0;
        rc = api->xInst(fts, i, &phrase, &in, &offset);
        if (rc == SQLITE_OK && in == column && offset >= 0 && phrase >= 0 && phrase < phrases) {
            const auto at = static_cast<std::size_t>(offset);
            matches.push_back({at, at + 1, partOf[static_cast<std::size_t>(phrase)], phrase});
        }
    }
    if (rc != SQLITE_OK) {
        sqlite3_result_error_code(context, rc);
        return;
    }
    std::sort(matches.begin(), matches.end());

    // The window: around the first stretch of tokens that holds the most different parts.
    const auto [bestFirst, bestEnd] = BestStretch(matches, parts, static_cast<std::size_t>(tokens));
    const int span = std::max(static_cast<int>(bestEnd - bestFirst), 1);
    SnippetWindow window;
    window.first = std::max(0, static_cast<int>(bestFirst) - (tokens - span) / 2);
    int columnTokens = 0;
    if (api->xColumnSize(fts, column, &columnTokens) == SQLITE_OK && columnTokens > 0) {
        window.first = std::min(window.first, std::max(0, columnTokens - tokens));
    }
    window.end = window.first + tokens;

    const char* body = nullptr;
    int bodySize = 0;
    rc = api->xColumnText(fts, column, &body, &bodySize);
    if (rc == SQLITE_OK && body != nullptr) {
        rc = api->xTokenize(fts, body, bodySize, &window, OnSnippetToken);
        if (rc == kWindowFull) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) {
        sqlite3_result_error_code(context, rc);
        return;
    }
    if (body == nullptr || window.begins.empty()) {
        sqlite3_result_text(context, "", 0, SQLITE_STATIC);
        return;
    }
    // Each match is marked on its own, from its first token to its last: two matches side by
    // side keep their own marks, whatever lies between them ("VACUUM FULL. VACUUM FULL" marks
    // four words, not one stretch across the full stop).
    const std::string_view all(body, static_cast<std::size_t>(bodySize));
    const auto count = static_cast<int>(window.begins.size());
    std::vector<SnippetMatch> ranges;
    for (const SnippetMatch& match : matches) {
        const int first = static_cast<int>(match.begin) - window.first;
        const int last = first + std::max(api->xPhraseSize(fts, match.phrase), 1) - 1;
        if (first < 0 || last >= count) continue;
        const auto begin = static_cast<std::size_t>(window.begins[static_cast<std::size_t>(first)]);
        const auto end = static_cast<std::size_t>(window.ends[static_cast<std::size_t>(last)]);
        if (begin <= end && end <= all.size()) ranges.push_back({begin, end, match.part});
    }
    std::sort(ranges.begin(), ranges.end());
    std::size_t windowEnd = 0;
    for (int t = 0; t < count; ++t) {
        const auto end = static_cast<std::size_t>(window.ends[static_cast<std::size_t>(t)]);
        if (end <= all.size()) windowEnd = std::max(windowEnd, end);
    }
    if (!window.more) windowEnd = all.size();
    const std::size_t windowBegin =
        window.first == 0 ? 0 : static_cast<std::size_t>(window.begins.front());
    std::string out;
    if (windowEnd - std::min(windowEnd, windowBegin) > kWordSnippetBytes) {
        out = BytesSnippet(all, ranges, parts, kWordSnippetBytes, open, close, ellipsis);
    } else {
        std::vector<std::pair<std::size_t, std::size_t>> marks;
        for (const SnippetMatch& range : ranges) marks.emplace_back(range.begin, range.end);
        out = window.first > 0 ? ellipsis : "";
        out += MarkedText(all, windowBegin, windowEnd, marks, open, close);
        if (window.more) out += ellipsis;
    }
    sqlite3_result_text64(context, out.data(), out.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// A snippet of a page's own text for runs typed in a script written without spaces: the
// spaceless table keeps only such runs, which would show "第 章" for "第2章". About
// kSpacelessSnippetBytes of the text around the runs.
std::string SpacelessSnippet(std::string_view text, const std::vector<std::string>& runs,
                             std::string_view open, std::string_view close,
                             std::string_view ellipsis) {
    std::vector<SnippetMatch> matches;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::string& run = runs[r];
        if (run.empty()) continue;
        for (std::size_t at = text.find(run);
             at != std::string_view::npos && matches.size() < kSpacelessSnippetMatches;
             at = text.find(run, at + run.size())) {
            matches.push_back({at, at + run.size(), r});
        }
    }
    std::sort(matches.begin(), matches.end());
    return BytesSnippet(text, matches, runs.size(), kSpacelessSnippetBytes, open, close, ellipsis);
}

// Adds RankFunction as folivra_rank for pages and folivra_rank_spaceless for spaceless, with
// their tables' row lengths, and SnippetFunction as snippet_text.
void AddFunctions(sqlite3* db, const std::vector<std::uint32_t>& pageLengths,
                  const std::vector<std::uint32_t>& spacelessLengths) {
    fts5_api* api = Fts5Of(db);
    for (const auto& [name, lengths] : {std::pair{"folivra_rank", &pageLengths},
                                        std::pair{"folivra_rank_spaceless", &spacelessLengths}}) {
        if (api->xCreateFunction(api, name, const_cast<std::vector<std::uint32_t>*>(lengths),
                                 RankFunction, nullptr) != SQLITE_OK) {
            throw Error("SQLite: FTS5 cannot take a ranking function");
        }
    }
    if (api->xCreateFunction(api, "snippet_text", nullptr, SnippetFunction, nullptr) != SQLITE_OK) {
        throw Error("SQLite: FTS5 cannot take a snippet function");
    }
}

std::string MarkText(char mark) {
    return std::string(1, mark);
}

}  // namespace

struct SearchIndexBuilder::Statement : Prepared {
    using Prepared::Prepared;
};

SearchIndexBuilder::SearchIndexBuilder() {
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db_);
        throw Error("SQLite: cannot open a database in memory");
    }
    try {
        // The database is one block of memory that grows as needed (SQLite's memdb), which
        // Finish reads in place.
        if (sqlite3_deserialize(db_, "main", nullptr, 0, 0,
                                SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) !=
            SQLITE_OK) {
            throw Error("SQLite: cannot open a database in memory");
        }
        sqlite3_int64 limit = std::numeric_limits<std::int32_t>::max();
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_SIZE_LIMIT, &limit);
        AddUnpackFunction(db_);
        AddWordTokenizer(db_);
        AddSpacelessTokenizer(db_);
        // One transaction in memory that nobody rolls back: no journal to keep.
        Execute(db_, "PRAGMA journal_mode = OFF");
        CreateIndexSchema(db_);
        // Terms are gathered in memory and written once, not merged and merged again on the way.
        Execute(db_,
                "INSERT INTO pages(pages, rank) VALUES('hashsize', 268435456);"
                "INSERT INTO pages(pages, rank) VALUES('automerge', 0);"
                "INSERT INTO spaceless(spaceless, rank) VALUES('hashsize', 268435456);"
                "INSERT INTO spaceless(spaceless, rank) VALUES('automerge', 0);");
        Execute(db_, "BEGIN");
        insertText_ = std::make_unique<Statement>(
            db_, "INSERT INTO page_text(id, path, title, packed) VALUES(?, ?, ?, ?)");
        insertPage_ = std::make_unique<Statement>(
            db_, "INSERT INTO pages(rowid, path, title, headings, body) VALUES(?, ?, ?, ?, ?)");
        insertSpaceless_ =
            std::make_unique<Statement>(db_,
                                        "INSERT INTO spaceless(rowid, title, headings, body) "
                                        "VALUES(?, ?, ?, ?)");
    } catch (const Error&) {
        insertText_.reset();
        insertPage_.reset();
        sqlite3_close(db_);
        throw;
    }
}

SearchIndexBuilder::~SearchIndexBuilder() {
    insertText_.reset();
    insertPage_.reset();
    insertSpaceless_.reset();
    sqlite3_close(db_);
}

IndexablePage PrepareForIndex(PageText text) {
    IndexablePage page;
    text.title = CutToLength(text.title, kMaxTitleBytes);
    page.packed = PackText(text.headings, text.body);
    page.spaceless = {SpacelessRuns(text.title), SpacelessRuns(text.headings),
                      SpacelessRuns(text.body)};
    page.text = std::move(text);
    return page;
}

void SearchIndexBuilder::AddPage(std::string_view storePath, const PageText& text) {
    AddPage(storePath, PrepareForIndex(text));
}

void SearchIndexBuilder::AddPage(std::string_view storePath, const IndexablePage& page) {
    const std::int64_t row = ++pages_;
    // The path is kept as bytes: it is the publication's code page, not UTF-8.
    const auto bindPath = [&](const Statement& statement) {
        sqlite3_bind_blob(statement.get(), 2, storePath.data(), static_cast<int>(storePath.size()),
                          SQLITE_TRANSIENT);
    };
    sqlite3_reset(insertText_->get());
    insertText_->Bind(1, row);
    bindPath(*insertText_);
    insertText_->Bind(3, page.text.title);
    sqlite3_bind_blob(insertText_->get(), 4, page.packed.data(),
                      static_cast<int>(page.packed.size()), SQLITE_STATIC);
    insertText_->Step();
    // The index alone: FTS5 takes the text here and keeps none of it.
    sqlite3_reset(insertPage_->get());
    insertPage_->Bind(1, row);
    bindPath(*insertPage_);
    insertPage_->Bind(3, page.text.title);
    insertPage_->Bind(4, page.text.headings);
    insertPage_->Bind(5, page.text.body);
    insertPage_->Step();
    if (std::all_of(page.spaceless.begin(), page.spaceless.end(),
                    [](const std::string& runs) { return runs.empty(); })) {
        return;
    }
    sqlite3_reset(insertSpaceless_->get());
    insertSpaceless_->Bind(1, row);
    for (int column = 0; column < 3; ++column) {
        insertSpaceless_->Bind(column + 2, page.spaceless[static_cast<std::size_t>(column)]);
    }
    insertSpaceless_->Step();
}

SearchEntryParts SearchIndexBuilder::Complete() {
    insertText_.reset();
    insertPage_.reset();
    insertSpaceless_.reset();
    Execute(db_, "COMMIT");
    // The pending index was flushed in one piece (or a few), so merging leaves few free pages
    // and no vacuum is needed.
    Execute(db_,
            "INSERT INTO pages(pages) VALUES('optimize');"
            "INSERT INTO spaceless(spaceless) VALUES('optimize');");
    sqlite3_int64 size = 0;
    const unsigned char* image = sqlite3_serialize(db_, "main", &size, SQLITE_SERIALIZE_NOCOPY);
    if (image == nullptr) throw Error("SQLite: the index could not be serialised");
    return MakeSearchEntry(
        std::string_view(reinterpret_cast<const char*>(image), static_cast<std::size_t>(size)));
}

std::string SearchIndexBuilder::Finish() {
    std::string entry;
    for (const std::string_view piece : Complete().pieces) entry.append(piece);
    return entry;
}

SearchIndex::SearchIndex(std::string_view entry, const SearchBounds& bounds) {
    CheckSearchEntry(entry);
    auto copy = std::make_shared<const std::string>(entry);
    image_ = std::make_unique<IndexImage>(
        copy->size(), [copy](std::uint64_t offset, std::size_t count, char* target, KeyAtStart) {
            copy->copy(target, count, static_cast<std::size_t>(offset));
        });
    Open(bounds);
}

SearchIndex::SearchIndex(std::uint64_t entrySize, EntryReader read, const SearchBounds& bounds)
    : image_(std::make_unique<IndexImage>(entrySize, std::move(read))) {
    Open(bounds);
}

// Every page of the index takes a row in page_text and in pages_docsize, and more in the index
// itself: never fewer bytes than this in all.
constexpr std::uint64_t kLeastBytesPerPage = 16;

void SearchIndex::Open(const SearchBounds& bounds) {
    try {
        db_ = image_->Open();
    } catch (const Error&) {
        Fail(image_->Damaged() ? messages::kIndexDigestMismatch : messages::kIndexUnreadable);
    }
    try {
        budget_ = std::make_unique<QueryBudget>(db_, bounds);
        budget_->BeginOpening();
        AddUnpackFunction(db_);
        AddWordTokenizer(db_);
        AddSpacelessTokenizer(db_);
        if (Count(db_, "PRAGMA user_version") != kSearchFormatVersion)
            Fail(messages::kIndexWrongTables);
        CheckIndexSchema(db_);
        // The builder numbers pages from 1: the last row id is their number, which the image's
        // size bounds, before anything is allocated for them. (Counting the rows would read the
        // whole table, which holds the pages' text.)
        const std::int64_t pages = Count(db_, "SELECT max(id) FROM page_text");
        if (pages < 0 || static_cast<std::uint64_t>(pages) > image_->Size() / kLeastBytesPerPage ||
            Count(db_, "SELECT min(id) FROM page_text") > 1) {
            Fail(messages::kIndexWrongTables);
        }
        pages_ = static_cast<std::size_t>(pages);
        pageLengths_ = ReadRowLengths(db_, "pages_docsize", pages, kPageColumns);
        spacelessLengths_ = ReadRowLengths(db_, "spaceless_docsize", pages, kSpacelessColumns);
        AddFunctions(db_, pageLengths_, spacelessLengths_);
        Count(db_, "SELECT count(*) FROM pages WHERE pages MATCH 'folivra'");
    } catch (const Error&) {
        const bool exceeded = budget_ && budget_->Exceeded();
        const bool damaged = image_->Damaged();
        budget_.reset();
        sqlite3_close(db_);
        db_ = nullptr;
        if (damaged) Fail(messages::kIndexDigestMismatch);
        Fail(exceeded ? messages::kIndexTooCostly : messages::kIndexWrongTables);
    }
}

SearchIndex::~SearchIndex() {
    budget_.reset();
    sqlite3_close(db_);
}

bool SearchIndex::Damaged() const {
    return image_->Damaged();
}

std::vector<SearchHit> SearchIndex::Search(std::string_view typed, std::size_t limit) const {
    const SearchQuery query = BuildSearchQuery(typed);
    if (query.Empty() || limit == 0) return {};
    const bool words = !query.words.empty();
    const bool spaceless = !query.spaceless.empty();
    // One statement ranks and makes the snippets: FTS5 sorts the matching rows by rank itself
    // and makes a snippet only for each row the limit lets through, without running the query
    // again for it. Runs of scripts written without spaces alone get their snippets from the
    // page's own text, for the rows shown only.
    std::string sql;
    if (words) {
        sql =
            "SELECT rowid, snippet_text(pages, 3, ?3, ?4, '\xE2\x80\xA6', ?5, ?7) FROM pages "
            "WHERE pages MATCH ?1 AND rank MATCH 'folivra_rank(" FOLIVRA_COLUMN_WEIGHTS ", ''" +
            query.phrases + "'')'";  // only SearchQuery's own letters: nothing typed
        if (spaceless)
            sql += " AND rowid IN (SELECT rowid FROM spaceless WHERE spaceless MATCH ?2)";
    } else {
        sql =
            "SELECT rowid FROM spaceless WHERE spaceless MATCH ?2 AND "
            "rank MATCH 'folivra_rank_spaceless(" FOLIVRA_TEXT_WEIGHTS ")'";
    }
    sql += " ORDER BY rank LIMIT ?6";
    std::vector<SearchHit> hits;
    budget_->BeginQuery();
    try {
        Prepared best(db_, sql.c_str());
        if (words) {
            best.Bind(1, query.words);
            best.Bind(3, MarkText(kMarkStart));
            best.Bind(4, MarkText(kMarkEnd));
            best.Bind(5, std::int64_t{kSnippetTokens});
            best.Bind(7, query.phrases);
        }
        if (spaceless) best.Bind(2, query.spaceless);
        best.Bind(6, static_cast<std::int64_t>(std::min<std::size_t>(limit, 1000)));
        Prepared page(db_, words ? "SELECT path, title FROM page_text WHERE id = ?1"
                                 : "SELECT path, title, body FROM page_content WHERE id = ?1");
        while (best.Step()) {
            sqlite3_reset(page.get());
            page.Bind(1, best.Int(0));
            if (!page.Step()) continue;
            const std::string snippet =
                words ? best.Text(1)
                      : SpacelessSnippet(page.Text(2), query.terms, MarkText(kMarkStart),
                                         MarkText(kMarkEnd), "\xE2\x80\xA6");
            hits.push_back({page.Text(0), CutToLength(page.Text(1), kMaxTitleBytes),
                            CutToLength(snippet, kMaxSnippetBytes)});
        }
    } catch (const Error&) {
        return {};  // SQLite refused the query, or it took too long: it finds nothing
    }
    return hits;
}

}  // namespace folivra
