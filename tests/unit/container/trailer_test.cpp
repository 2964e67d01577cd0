/*
 * Checks the fixed 520-byte trailer: its byte layout and round trip through Parse, the 255-byte
 * limit of its text fields, reading it from the end of a file, a file too short to hold one, and
 * the error for a path that cannot be opened.
 */
#include "trailer.h"

#include <gtest/gtest.h>

#include "container_fixture.h"
#include "error.h"

namespace folivra {
namespace {

using testing::ScratchDir;

TEST(Trailer, SerializesLittleEndianFieldsAndLengthPrefixedTexts) {
    TContainerTrailer trailer;
    trailer.StoreOffset = 0x01020304;
    trailer.IndexSize = -2;
    trailer.BasePath = TContainerTrailer::TextField("C:\\Src\\");
    trailer.Signature = TContainerTrailer::TextField("Folivra 3.0|X");
    // The layout traced here: StoreOffset in bytes 0 to 3 and IndexSize in 4 to 7, both
    // little-endian (-2 gives FE FF FF FF). Then come two 256-byte text fields, each a length byte
    // followed by up to 255 bytes, at 8 and 264; 8 + 256 + 256 is 520.
    const auto bytes = trailer.Serialize();
    EXPECT_EQ(bytes[0], 0x04);
    EXPECT_EQ(bytes[3], 0x01);
    EXPECT_EQ(bytes[4], 0xFE);
    EXPECT_EQ(bytes[7], 0xFF);
    EXPECT_EQ(bytes[8], 7);
    EXPECT_EQ(bytes[9], 'C');
    EXPECT_EQ(bytes[16 + 0], 0);  // the rest of the field is zero
    EXPECT_EQ(bytes[264], 13);
    EXPECT_EQ(bytes[265], 'F');

    const TContainerTrailer back = TContainerTrailer::Parse(bytes.data());
    EXPECT_EQ(back.StoreOffset, 0x01020304);
    EXPECT_EQ(back.IndexSize, -2);
    EXPECT_EQ(back.BasePathText(), "C:\\Src\\");
    EXPECT_EQ(back.SignatureText(), "Folivra 3.0|X");
}

TEST(Trailer, TextFieldHoldsAtMost255Bytes) {
    EXPECT_EQ(TContainerTrailer::TextField(std::string(255, 'a'))[0], 255);
    EXPECT_THROW(TContainerTrailer::TextField(std::string(256, 'a')), Error);
}

TEST(Trailer, ReadsTheLast520BytesOfTheFile) {
    ScratchDir dir;
    testing::RawContainer raw;
    raw.index = "x|0\r\n";
    // IndexSize 5 is the byte length of the one index line "x|0\r\n", and StoreOffset equals the
    // program's length because the store begins right after it.
    const std::string path = dir.Write("book", raw.Bytes());
    TContainerTrailer trailer;
    ReadContainerTrailer(path, trailer);
    EXPECT_EQ(trailer.StoreOffset, static_cast<std::int32_t>(raw.program.size()));
    EXPECT_EQ(trailer.IndexSize, 5);
    EXPECT_EQ(trailer.BasePathText(), raw.basePath);
    EXPECT_EQ(trailer.SignatureText(), raw.signature);
}

TEST(Trailer, FileShorterThanTheTrailerReadsAsZeros) {
    ScratchDir dir;
    const std::string path = dir.Write("short", std::string(519, '\x7F'));
    TContainerTrailer trailer;
    // Non-zero values set beforehand show that a short file overwrites these fields with zeros
    // rather than leaving them as they were.
    trailer.StoreOffset = 5;
    trailer.BasePath[0] = 3;
    ReadContainerTrailer(path, trailer);
    EXPECT_EQ(trailer.StoreOffset, 0);
    EXPECT_EQ(trailer.IndexSize, 0);
    EXPECT_EQ(trailer.BasePath, TContainerTrailer{}.BasePath);
    EXPECT_EQ(trailer.Signature, TContainerTrailer{}.Signature);
}

TEST(Trailer, UnreadableFileNamesThePath) {
    ScratchDir dir;
    // A missing file and a directory both fail to open and give the same message.
    for (const std::string& path : {(dir.Path() / "missing.exe").string(), dir.Path().string()}) {
        TContainerTrailer trailer;
        EXPECT_EQ(testing::ErrorMessage([&] { ReadContainerTrailer(path, trailer); }),
                  path + " could not be opened.");
    }
}

}  // namespace
}  // namespace folivra
