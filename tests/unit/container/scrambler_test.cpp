/*
 * Tests the scrambler functions against each other. Scramble and Unscramble take a source, a
 * target that may be the same buffer, a length and a start key, and they return the key for the
 * bytes that follow, so a long run can be done in pieces. UnscrambleReference is the yardstick
 * that each variant from AvailableScramblerVariants must match in both output bytes and returned
 * key.
 */
#include "scrambler.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "test_container.h"

namespace folivra {
namespace {

std::vector<std::uint8_t> RandomBytes(std::mt19937& random, std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

// The worked example of docs/format.md: it pins the constants and the direction of the key.
TEST(Scrambler, MatchesTheDocumentedExample) {
    const std::string plain = "<html>";
    std::vector<std::uint8_t> bytes(plain.begin(), plain.end());
    const std::uint16_t next =
        Scramble(bytes.data(), bytes.data(), bytes.size(), scrambler::kInitialKey);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x73, 0xAF, 0x35, 0x30, 0x90, 0x65}));
    // Unscrambling from the same start key must return the same following key that the scramble
    // did, and restore the plain text in place.
    EXPECT_EQ(UnscrambleReference(bytes.data(), bytes.data(), bytes.size(), scrambler::kInitialKey),
              next);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), plain);
}

TEST(Scrambler, UnscrambleUndoesScrambleAcrossChunks) {
    std::mt19937 random(7);
    const auto plain = RandomBytes(random, 5000);
    std::vector<std::uint8_t> stored(plain.size());
    // Scrambled in uneven chunks, with the key carried between them.
    std::uint16_t key = scrambler::kInitialKey;
    // Steps grow 1, 4, 13, 40, 121, 364, 1093, 3280, and the last chunk is cut to the 84 bytes
    // left after 4916, so many chunk sizes are joined only by the carried key.
    for (std::size_t at = 0, step = 1; at < plain.size(); at += step, step = step * 3 + 1) {
        const std::size_t n = std::min(step, plain.size() - at);
        key = Scramble(plain.data() + at, stored.data() + at, n, key);
    }
    std::vector<std::uint8_t> back(stored.size());
    // A single call over all 5000 bytes must end on the key the chunked scramble ended on.
    EXPECT_EQ(Unscramble(stored.data(), back.data(), back.size(), scrambler::kInitialKey), key);
    EXPECT_EQ(back, plain);
}

// Every vectorised variant gives the reference's bytes and following key, in and out of place,
// for lengths around each block size and for any start key.
TEST(Scrambler, EveryVariantMatchesTheReference) {
    std::mt19937 random(2024);
    // Zero, and lengths one either side of 16, 32, 64 and 128, cover empty input and every short
    // tail.
    std::vector<std::size_t> lengths = {0,  1,  15, 16,  17,  31,   32,  33,
                                        63, 64, 65, 127, 129, 1000, 4099};
    for (int i = 0; i < 20; ++i) lengths.push_back(random() % 3000);
    for (const ScramblerVariant variant : AvailableScramblerVariants()) {
        for (const std::size_t n : lengths) {
            const auto key = static_cast<std::uint16_t>(random());
            SCOPED_TRACE(::testing::Message() << "variant " << static_cast<int>(variant) << ", "
                                              << n << " bytes, key " << key);
            const auto stored = RandomBytes(random, n);
            std::vector<std::uint8_t> expected(n);
            const std::uint16_t expectedKey =
                UnscrambleReference(stored.data(), expected.data(), n, key);

            std::vector<std::uint8_t> out(n);
            EXPECT_EQ(UnscrambleWith(variant, stored.data(), out.data(), n, key), expectedKey);
            EXPECT_EQ(out, expected);

            // With the same buffer as source and target, a variant must still give the reference
            // bytes and key.
            std::vector<std::uint8_t> inPlace = stored;
            EXPECT_EQ(UnscrambleWith(variant, inPlace.data(), inPlace.data(), n, key), expectedKey);
            EXPECT_EQ(inPlace, expected);
        }
    }
}

TEST(Scrambler, UnscrambleStreamRewindsInputAndWritesAtOutputPosition) {
    std::string plain = "abcdef";
    std::string stored = plain;
    auto* data = reinterpret_cast<std::uint8_t*>(stored.data());
    Scramble(data, data, stored.size(), scrambler::kInitialKey);

    MemoryStream in(stored);
    // The input is left at 3, yet all six bytes come out, so UnscrambleStream reads from the
    // start; output starts at 2, overwrites "234567" and leaves the position at 8.
    in.Seek(3);
    MemoryStream out(std::string("0123456789"));
    out.Seek(2);
    testing::UnscrambleStream(in, out, scrambler::kInitialKey);
    EXPECT_EQ(out.Bytes(), "01abcdef89");
    EXPECT_EQ(out.Position(), 8u);
}

}  // namespace
}  // namespace folivra
