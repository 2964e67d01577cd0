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
