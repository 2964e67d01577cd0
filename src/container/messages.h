#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The container's own message texts (the trailer, the index, the writer, the code pages), kept in
// one place so that every layer that reports them prints the same words. Each layer above keeps
// its own texts in a table of its own (protocol_messages.h, reader_messages.h, qt_messages.h,
// and folivra-pack's pack_messages.h), in the same namespace.
namespace folivra::messages {

// Appended to the executable path when the container file cannot be opened.
inline constexpr std::string_view kCouldNotBeOpened = " could not be opened.";
inline constexpr std::string_view kListLoadError = "List load error!";
inline constexpr std::string_view kStreamReadError = "Stream read error";
inline constexpr std::string_view kStreamWriteError = "Stream write error";

// "'<text>' is not a valid integer value"
inline std::string NotAValidInteger(std::string_view text) {
    std::string message = "'";
    message.append(text);
    message += "' is not a valid integer value";
    return message;
}

inline std::string CouldNotBeOpened(std::string_view path) {
    std::string message(path);
    message.append(kCouldNotBeOpened);
    return message;
}

// Trailer and index fields that the file cannot hold (docs/format.md, "Damaged containers").
inline std::string InvalidStoreOffset(std::int64_t value) {
    return "Invalid store offset " + std::to_string(value);
}
inline std::string InvalidIndexSize(std::int64_t value) {
    return "Invalid index size " + std::to_string(value);
}
inline std::string InvalidEntrySize(std::int64_t value) {
    return "Invalid entry size " + std::to_string(value);
}

// The container file was rewritten in place while an entry was being read from it.
inline std::string ContainerChanged(std::string_view path) {
    return std::string(path) + " changed while it was being read";
}

// An entry whose bytes do not match the publication's block hashes, from the byte at offset of
// the entry on.
inline std::string EntryDamaged(std::string_view name, std::uint64_t offset) {
    return "The publication's file " + std::string(name) + " is damaged at byte " +
           std::to_string(offset);
}

// Why a block hash list cannot be used (the publication then reads as one without a list):
// "The block hash list is not used: <reason>."
inline constexpr std::string_view kBlockListShort = "it is shorter than its 64-byte header";
inline constexpr std::string_view kBlockListNoMark = "it does not begin with its mark";
inline std::string BlockListBlockSize(std::uint64_t size) {
    return "its block size " + std::to_string(size) + " is not a power of two from 4 KiB to 16 MiB";
}
inline constexpr std::string_view kBlockListLength = "its length does not match its counts";
inline constexpr std::string_view kBlockListOwnHash = "its own hash does not match";
inline std::string BlockListVersion(std::uint64_t version, std::uint64_t known) {
    return "it is of format version " + std::to_string(version) + ", not " + std::to_string(known);
}
inline std::string BlockListEntryCount(std::uint64_t listed, std::uint64_t inIndex) {
    return "it lists " + std::to_string(listed) + " entries, the index holds " +
           std::to_string(inIndex);
}
inline std::string BlockListEntryNotInIndex(std::uint64_t ordinal) {
    return "its entry " + std::to_string(ordinal) + " is not the index's";
}
inline std::string BlockListBlockCount(std::uint64_t blocks) {
    return "its entries do not have the " + std::to_string(blocks) + " blocks it names";
}
inline std::string BlockListUnusable(std::string_view reason) {
    return "The block hash list is not used: " + std::string(reason) + ".";
}
inline std::string BlockListUnreadable(std::string_view error) {
    return "it cannot be read (" + std::string(error) + ")";
}

// A text field of the trailer holds at most 255 bytes.
inline std::string TextFieldTooLong(std::string_view text) {
    std::string message = "'";
    message.append(text);
    message += "' is longer than 255 bytes";
    return message;
}

// Refusals of the container writer (a failing stream gives kStreamWriteError).
inline std::string StorePathHasBar(std::string_view storePath) {
    return "The store path '" + std::string(storePath) + "' contains '|'";
}
inline std::string StorePathHasLineEnd(std::string_view storePath) {
    return "The store path '" + std::string(storePath) + "' contains a line break or a zero byte";
}
inline std::string BasePathHasBar(std::string_view basePath) {
    return "The base path '" + std::string(basePath) + "' contains '|'";
}
inline std::string BasePathHasLineEnd(std::string_view basePath) {
    return "The base path '" + std::string(basePath) + "' contains a line break or a zero byte";
}
inline std::string BasePathTooLong() {
    return "The base path is longer than 255 bytes";
}
inline std::string SignatureTooLong() {
    return "The signature is longer than 255 bytes";
}
inline std::string DuplicateLookupKey(std::string_view first, std::string_view second) {
    return "The store paths '" + std::string(first) + "' and '" + std::string(second) +
           "' have the same lookup key";
}
inline std::string ContainerTooLarge(std::uint64_t size) {
    return "The container would be " + std::to_string(size) + " bytes; it must stay below 2 GiB";
}
inline std::string FileChangedWhilePacking(std::string_view path) {
    return std::string(path) + " changed while it was being packed";
}

// Text conversions between UTF-8 and a code page.
inline std::string CannotEncode(std::string_view character, std::string_view codePage) {
    return "'" + std::string(character) + "' cannot be written in the code page " +
           std::string(codePage);
}
inline constexpr std::string_view kInvalidUtf8 = "The text is not valid UTF-8";
inline constexpr std::string_view kTextTooLong = "The text is too long to convert";
inline std::string UnknownCodePage(std::string_view codePage) {
    return "Unknown code page " + std::string(codePage);
}

}  // namespace folivra::messages
