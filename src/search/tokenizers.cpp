/*
 * Defines the two FTS5 tokenizers and registers them on a connection. The word tokenizer delegates
 * to unicode61, after blanking spaceless-script characters with same-length spaces so that offsets
 * still point into the original text. The spaceless tokenizer splits text at spaces and invalid
 * bytes into runs. It then hands each run's byte offsets to RunTokens, which emits overlapping
 * trigrams and pairs when indexing, but only a chain of trigrams (or one pair) for a query. Both
 * report allocation failure to SQLite as SQLITE_NOMEM, so no exception leaves through SQLite's C
 * callbacks.
 */
#include "tokenizers.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "code_page.h"
#include "error.h"
#include "search_query.h"
#include "sqlite_statement.h"

namespace folivra {
namespace {

using TokenCallback = int (*)(void*, int, const char*, int, int, int);

// Per-instance state: the unicode61 tokenizer's callbacks and the instance created from them,
// which every call is forwarded to.
struct WordTokenizer {
    fts5_tokenizer inner{};
    Fts5Tokenizer* instance = nullptr;

    // The user pointer is the fts5_api that AddWordTokenizer registered, used to look up unicode61
    // and create it with this tokenizer's own arguments. On any failure the unique_ptr frees the
    // half-made object.
    static int Create(void* user, const char** args, int count, Fts5Tokenizer** out) {
        auto* fts5 = static_cast<fts5_api*>(user);
        auto made = std::unique_ptr<WordTokenizer>(new (std::nothrow) WordTokenizer);
        if (made == nullptr) return SQLITE_NOMEM;
        void* innerUser = nullptr;
        int rc = fts5->xFindTokenizer(fts5, "unicode61", &innerUser, &made->inner);
        if (rc == SQLITE_OK) rc = made->inner.xCreate(innerUser, args, count, &made->instance);
        if (rc != SQLITE_OK) return rc;
        *out = reinterpret_cast<Fts5Tokenizer*>(made.release());
        return SQLITE_OK;
    }
    static void Delete(Fts5Tokenizer* tokenizer) {
        auto* self = reinterpret_cast<WordTokenizer*>(tokenizer);
        // Null when the inner create failed, so only a created instance is deleted.
        if (self->instance != nullptr) self->inner.xDelete(self->instance);
        delete self;
    }
    static int Tokenize(Fts5Tokenizer* tokenizer, void* context, int flags, const char* text,
                        int size, TokenCallback onToken) {
        auto* self = reinterpret_cast<WordTokenizer*>(tokenizer);
        const std::string_view all(text, size > 0 ? static_cast<std::size_t>(size) : 0);
        // Every such character takes three or four bytes: text without a lead byte of those is
        // read as it is.
        if (std::none_of(all.begin(), all.end(),
                         [](char c) { return static_cast<unsigned char>(c) >= 0xE0; })) {
            return self->inner.xTokenize(self->instance, context, flags, text, size, onToken);
        }
        try {
            // WithoutSpacelessRuns keeps the byte length, so the original size is passed and
            // unicode61's offsets stay valid for the original text.
            const std::string words = WithoutSpacelessRuns(all);
            return self->inner.xTokenize(self->instance, context, flags, words.data(), size,
                                         onToken);
        } catch (const std::bad_alloc&) {
            return SQLITE_NOMEM;
        }
    }
};

// Tokens of one run: its characters' byte offsets in the text are starts[0..n), and the run
// ends at starts[n].
int RunTokens(void* context, bool query, const char* text, const std::vector<int>& starts,
              TokenCallback onToken) {
    // starts holds one entry per character plus the run's end, so n is the number of characters.
    const std::size_t n = starts.size() - 1;
    // A single character gives no token, which is why a query needs kMinSpacelessRun characters.
    if (n < 2) return SQLITE_OK;
    const auto emit = [&](std::size_t at, std::size_t length, int flags) {
        const int begin = starts[at], end = starts[at + length];
        return onToken(context, flags, text + begin, end - begin, begin, end);
    };
    // For a query run ABCD this emits ABC and BCD, both plain tokens that must appear in a row.
    // Together they cover the pairs AB, BC and CD.
    if (query && n >= 3) {  // its trigrams in a row cover every pair in it
        for (std::size_t at = 0; at + 3 <= n; ++at) {
            if (const int rc = emit(at, 3, 0); rc != SQLITE_OK) return rc;
        }
        return SQLITE_OK;
    }
    // A two-character query asks only for its pair, which the index holds at every place but the
    // last as a colocated token.
    if (query) return emit(0, 2, 0);
    // Indexing ABCD emits ABC with AB colocated at place 0, BCD with BC at place 1, and CD alone
    // at place 2, so a trigram chain and a pair query each match at the right position.
    for (std::size_t at = 0; at + 2 <= n; ++at) {
        int rc = SQLITE_OK;
        if (at + 3 <= n) {
            rc = emit(at, 3, 0);
            if (rc == SQLITE_OK) rc = emit(at, 2, FTS5_TOKEN_COLOCATED);
        } else {
            rc = emit(at, 2, 0);
        }
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

// Stateless: each run is cut anew from the text on every call.
struct SpacelessTokenizer {
    // Nothing to keep between calls; FTS5 still wants an instance of its own.
    static int Create(void*, const char**, int, Fts5Tokenizer** out) {
        auto* made = new (std::nothrow) SpacelessTokenizer;
        if (made == nullptr) return SQLITE_NOMEM;
        *out = reinterpret_cast<Fts5Tokenizer*>(made);
        return SQLITE_OK;
    }
    static void Delete(Fts5Tokenizer* tokenizer) {
        delete reinterpret_cast<SpacelessTokenizer*>(tokenizer);
    }
    static int Tokenize(Fts5Tokenizer*, void* context, int flags, const char* text, int size,
                        TokenCallback onToken) {
        const std::string_view all(text, size > 0 ? static_cast<std::size_t>(size) : 0);
        const bool query = (flags & FTS5_TOKENIZE_QUERY) != 0;
        try {
            std::vector<int> starts;
            std::size_t at = 0;
            // Runs to size inclusive, so the final run is flushed at the end of the text as though
            // a space followed.
            while (at <= all.size()) {
                // A run ends at a space, an invalid byte or the end of the text.
                const std::size_t n = at < all.size() ? Utf8SequenceLength(all, at) : 0;
                // The end offset is pushed before flushing, since RunTokens reads the run's end
                // from starts[n]. A space or invalid byte is skipped as one byte and never joins a
                // run.
                if (n == 0 || all[at] == ' ') {
                    starts.push_back(static_cast<int>(at));
                    if (const int rc = RunTokens(context, query, text, starts, onToken);
                        rc != SQLITE_OK) {
                        return rc;
                    }
                    starts.clear();
                    at += 1;
                    continue;
                }
                // Any other valid character, ASCII included, joins the current run.
                starts.push_back(static_cast<int>(at));
                at += n;
            }
            return SQLITE_OK;
        } catch (const std::bad_alloc&) {
            return SQLITE_NOMEM;
        }
    }
};

}  // namespace

void AddWordTokenizer(sqlite3* db) {
    fts5_api* api = Fts5Of(db);
    fts5_tokenizer tokenizer{WordTokenizer::Create, WordTokenizer::Delete, WordTokenizer::Tokenize};
    // The fts5_api itself is the user data, so that WordTokenizer::Create can find unicode61
    // through it.
    if (api->xCreateTokenizer(api, "folivra_words", api, &tokenizer, nullptr) != SQLITE_OK) {
        throw Error("SQLite: FTS5 cannot take a tokenizer");
    }
}

void AddSpacelessTokenizer(sqlite3* db) {
    fts5_api* api = Fts5Of(db);
    fts5_tokenizer tokenizer{SpacelessTokenizer::Create, SpacelessTokenizer::Delete,
                             SpacelessTokenizer::Tokenize};
    // No user data: SpacelessTokenizer::Create ignores it.
    if (api->xCreateTokenizer(api, "folivra_spaceless", nullptr, &tokenizer, nullptr) !=
        SQLITE_OK) {
        throw Error("SQLite: FTS5 cannot take a tokenizer");
    }
}

}  // namespace folivra
