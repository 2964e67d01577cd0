/*
 * Checks the contents format in both directions. EncodeContents and DecodeContents must round-trip
 * a tree of entries (level, target, title) together with its right-to-left flag. DecodeContents
 * must refuse damaged or out-of-form text with a message that names the fault. EntryWithBody
 * writes a header carrying the body's true SHA-256 digest, so a fault inside the body gets past
 * the digest check and reaches the line checks. LevelsDownTo supplies bodies of a chosen depth,
 * and DecodeError reduces each refusal to its message so every case is one string comparison.
 */
#include "contents_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contents_messages.h"
#include "error.h"
#include "sha256.h"

namespace folivra {
namespace {

// An entry whose body is given as written, under a header with the body's right digest.
std::string EntryWithBody(const std::string& body, const std::string& direction = "ltr") {
    Sha256 digest;
    digest.Update(body.data(), body.size());
    // The digest covers the body only, and the direction word is written exactly as given.
    return "folivra-contents 1 " + direction + " " + digest.HexDigest() + "\n" + body;
}

// One entry on each level from 0 to deepest.
std::string LevelsDownTo(int deepest) {
    std::string body;
    // Deepest 2 gives three lines, at levels 0, 1 and 2, each one below the last.
    for (int level = 0; level <= deepest; ++level) body += std::to_string(level) + "\ta\tA\n";
    return body;
}

// An accepted entry yields the word decoded, which matches no expected message, so a case that
// wrongly passes still fails.
std::string DecodeError(const std::string& entry) {
    try {
        DecodeContents(entry);
    } catch (const Error& error) {
        return error.what();
    }
    return "decoded";
}

TEST(ContentsTreeTest, EncodedTreesReadBackAsTheyWere) {
    // The target holds the same lone high byte that the TitleNotUtf8 case refuses in a title, and
    // both fields are expected back byte for byte.
    const ContentsTree trees[] = {
        {{}, false},
        {{{0, "index.htm", "Start"},
          {1, "pages/Caf\xE9.htm#part%202", "Caf\xC3\xA9 \xE2\x80\x94 part 2"},
          {2, "pages/a.htm", "A"},
          {1, "", "Group"},
          {2, "b.htm", "B"},
          {0, "c.htm", "C"}},
         true},
    };
    for (const ContentsTree& tree : trees) {
        const ContentsTree read = DecodeContents(EncodeContents(tree));
        EXPECT_EQ(read.entries, tree.entries);
        EXPECT_EQ(read.rightToLeft, tree.rightToLeft);
    }
}

TEST(ContentsTreeTest, ADamagedEntryIsRefusedWithWhatIsWrong) {
    const std::string good = EncodeContents({{{0, "a.htm", "A"}, {1, "b.htm", "B"}}, false});
    std::string flipped = good;
    flipped[flipped.size() - 2] ^= 1;  // a letter of the last title
    const std::string line2 = messages::ContentsProblem(messages::ContentsBadLine(2));
    const std::string line3 = messages::ContentsProblem(messages::ContentsBadLine(3));
    const struct {
        const char* name;
        std::string entry;
        std::string error;
    } cases[] = {
        {"Empty", "", messages::ContentsProblem(messages::kContentsNoHeader)},
        {"NoMark", "contents 1 ltr\n", messages::ContentsProblem(messages::kContentsNoHeader)},
        {"OtherVersion", "folivra-contents 2 ltr 00\n",
         messages::ContentsProblem(messages::ContentsOtherVersion("2"))},
        {"NoDirection", "folivra-contents 1 up " + std::string(64, '0') + "\n",
         messages::ContentsProblem(messages::kContentsNoHeader)},
        {"ShortDigest", "folivra-contents 1 ltr 00\n",
         messages::ContentsProblem(messages::kContentsNoHeader)},
        {"FlippedByte", flipped, messages::ContentsProblem(messages::kContentsDigestMismatch)},
        {"Truncated", good.substr(0, good.size() - 1),
         messages::ContentsProblem(messages::kContentsDigestMismatch)},
        {"FirstNotAtTop", EntryWithBody("1\ta.htm\tA\n"), line2},
        {"SkipsALevel", EntryWithBody("0\ta.htm\tA\n2\tb.htm\tB\n"), line3},
        {"TooDeep", EntryWithBody(LevelsDownTo(kMaxContentsDepth + 1)),
         messages::ContentsProblem(messages::ContentsBadLine(kMaxContentsDepth + 3))},
        {"ThreeDigitLevel", EntryWithBody("000\ta.htm\tA\n"), line2},
        {"LeadingZero", EntryWithBody("00\ta.htm\tA\n"), line2},
        {"SignedLevel", EntryWithBody("+0\ta.htm\tA\n"), line2},
        {"TwoFields", EntryWithBody("0\ta.htm\n"), line2},
        {"EmptyTitle", EntryWithBody("0\ta.htm\t\n"), line2},
        {"TitleNotUtf8", EntryWithBody("0\ta.htm\tCaf\xE9\n"), line2},
        {"ControlByteInTitle", EntryWithBody("0\ta.htm\tA\rB\n"), line2},
        {"ControlByteInTarget", EntryWithBody("0\ta\x01.htm\tA\n"), line2},
        {"TitleTooLong",
         EntryWithBody("0\ta.htm\t" + std::string(kMaxContentsTitle + 1, 'x') + "\n"), line2},
        {"TargetTooLong", EntryWithBody("0\t" + std::string(kMaxContentsTarget + 1, 'x') + "\tA\n"),
         line2},
        {"LastLineUnended", EntryWithBody("0\ta.htm\tA"), line2},
        {"TooLarge", std::string(kMaxContentsEntrySize + 1, 'x'),
         messages::ContentsProblem(messages::kContentsTooLarge)},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeError(c.entry), c.error) << c.name;
}

TEST(ContentsTreeTest, EntriesBeyondTheLimitsAreRefused) {
    std::string body;
    // This loop writes one line over the limit, and that extra line is file line
    // kMaxContentsEntries + 2.
    for (std::size_t i = 0; i <= kMaxContentsEntries; ++i) body += "0\ta.htm\tA\n";
    EXPECT_EQ(DecodeError(EntryWithBody(body)),
              messages::ContentsProblem(messages::ContentsBadLine(kMaxContentsEntries + 2)));
    // Each line is 10 bytes, so this removes exactly the extra line and leaves a body at the
    // limit, which must decode in full.
    body.resize(body.size() - 10);
    EXPECT_EQ(DecodeContents(EntryWithBody(body)).entries.size(), kMaxContentsEntries);
    EXPECT_EQ(DecodeContents(EntryWithBody(LevelsDownTo(kMaxContentsDepth))).entries.size(),
              static_cast<std::size_t>(kMaxContentsDepth) + 1);
}

// An empty target marks a heading, and a heading with nothing below it is removed. Removing it can
// leave its parent empty in turn, as Outer and Inner show, and a level 0 heading after a finished
// group goes too.
TEST(ContentsTreeTest, HeadingsLeftWithoutChildrenAreDropped) {
    const struct {
        std::vector<ContentsEntry> entries;
        std::vector<ContentsEntry> kept;
    } cases[] = {
        {{{0, "", "Lone"}}, {}},
        {{{0, "", "Group"}, {1, "a", "A"}}, {{0, "", "Group"}, {1, "a", "A"}}},
        // a heading whose only child is an empty heading goes with it
        {{{0, "", "Outer"}, {1, "", "Inner"}, {0, "b", "B"}}, {{0, "b", "B"}}},
        {{{0, "a", "A"}, {1, "", "Empty"}, {1, "c", "C"}}, {{0, "a", "A"}, {1, "c", "C"}}},
        {{{0, "", "G"}, {1, "", "H"}, {2, "x", "X"}, {0, "", "Tail"}},
         {{0, "", "G"}, {1, "", "H"}, {2, "x", "X"}}},
    };
    for (const auto& c : cases) {
        std::vector<ContentsEntry> entries = c.entries;
        DropEmptyHeadings(entries);
        EXPECT_EQ(entries, c.kept);
    }
}

}  // namespace
}  // namespace folivra
