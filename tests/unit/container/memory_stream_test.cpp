/*
 * Pins MemoryStream's rules for writing at its position. A write overwrites the bytes there and
 * grows the buffer past the end, and a seek clamps to the size. WriteInPlace passes a fill
 * callback a target of the asked length, and a fill that throws leaves no trace.
 */
#include "memory_stream.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace folivra {
namespace {

TEST(MemoryStream, WritesOverwriteAndGrowAtThePosition) {
    MemoryStream stream(std::string("abcdef"));
    stream.Seek(4);
    // Writing three bytes at 4 overwrites "ef" and adds one byte, so the size goes from 6 to 7.
    stream.Write("XYZ");
    EXPECT_EQ(stream.Bytes(), "abcdXYZ");
    EXPECT_EQ(stream.Position(), 7u);
    stream.Seek(100);  // clamps to the end
    EXPECT_EQ(stream.Position(), 7u);
    stream.Seek(1);
    char buffer[10] = {};
    // Reading from 1 into a ten-byte buffer returns only the six bytes left, and a read at the end
    // returns 0.
    EXPECT_EQ(stream.Read(buffer, sizeof buffer), 6u);
    EXPECT_EQ(std::string(buffer, 6), "bcdXYZ");
    EXPECT_EQ(stream.Read(buffer, 1), 0u);
}

// A fill that fails leaves the stream as it was, whether it appends or overwrites.
TEST(MemoryStream, FailedWriteInPlaceLeavesTheStreamUntouched) {
    // At 6, the end, the fill would append, and at 2 it would overwrite; it writes a byte before
    // it throws, and neither case may keep that byte.
    for (const std::size_t position : {std::size_t{6}, std::size_t{2}}) {
        MemoryStream stream(std::string("abcdef"));
        stream.Seek(position);
        EXPECT_THROW(stream.WriteInPlace(4,
                                         [](char* target) {
                                             target[0] = 'Z';
                                             throw std::runtime_error("read failed");
                                         }),
                     std::runtime_error);
        EXPECT_EQ(stream.Bytes(), "abcdef");
        EXPECT_EQ(stream.Position(), position);
    }
}

TEST(MemoryStream, WriteInPlaceWritesAtThePosition) {
    MemoryStream stream(std::string("abcdef"));
    stream.Seek(4);
    stream.WriteInPlace(3, [](char* target) { std::copy_n("XYZ", 3, target); });
    EXPECT_EQ(stream.Bytes(), "abcdXYZ");
    // The position is now 7, the end, so this call appends and moves the position to 9.
    stream.WriteInPlace(2, [](char* target) { std::copy_n("12", 2, target); });
    EXPECT_EQ(stream.Bytes(), "abcdXYZ12");
    EXPECT_EQ(stream.Position(), 9u);
}

}  // namespace
}  // namespace folivra
