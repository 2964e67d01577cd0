#pragma once

struct sqlite3;

// The index's two tokenizers, which the index's tables name: the index cannot be read, asked or
// built on a connection without them. Each throws Error.
namespace folivra {

// "folivra_words": unicode61, with its arguments, over the text with every character of a script
// written without spaces blanked out (WithoutSpacelessRuns), so that its offsets are the text's.
void AddWordTokenizer(sqlite3* db);

// "folivra_spaceless": for runs of such scripts, separated by spaces. Each place of a run holds
// the three characters that begin there and, at the same position, the two that do; the last
// place of a run its last two. A query of three or more characters asks for its trigrams in a
// row, one of two characters for its pair, so that two-character words, common in Chinese and
// Japanese, are found as well as longer ones. A single character gives no token.
void AddSpacelessTokenizer(sqlite3* db);

}  // namespace folivra
