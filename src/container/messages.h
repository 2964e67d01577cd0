#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The system's own message texts, kept in one place so the reader and the tools print the same
// words.
namespace folivra::messages {

// Appended to the executable path when the container file cannot be opened.
inline constexpr std::string_view kCouldNotBeOpened = " could not be opened.";
inline constexpr std::string_view kListLoadError = "List load error!";
inline constexpr std::string_view kStreamReadError = "Stream read error";
inline constexpr std::string_view kStreamWriteError = "Stream write error";
// The system's text for a failure it does not describe further (a history step with no page).
inline constexpr std::string_view kUnspecifiedError = "Unspecified error";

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

// A file in the temporary folder that cannot be created (or whose name would leave the folder).
inline std::string CannotCreateFile(std::string_view path) {
    std::string message = "Cannot create file \"";
    message.append(path);
    message += "\".";
    return message;
}

// No private temporary folder can be made for the reader's files.
inline std::string TemporaryFolderUnusable(std::string_view path, std::string_view reason) {
    std::string message = "The temporary folder ";
    message.append(path);
    message += " cannot be used: ";
    message.append(reason);
    message += '.';
    return message;
}

// A banner picture whose file extension names no picture format the reader knows.
inline std::string UnknownPictureExtension(std::string_view extension) {
    return "Unknown picture file extension (." + std::string(extension) + ")";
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

// The tools' words for a file that is not a readable publication; each names the file.
inline std::string ByteRange(std::int64_t from, std::int64_t length) {
    return "bytes " + std::to_string(from) + " to " + std::to_string(from + length);
}
inline std::string ShorterThanTrailer(std::string_view path) {
    return std::string(path) + " is not a publication: it is shorter than the 520-byte trailer";
}
inline std::string TrailerNamesNoIndex(std::string_view path) {
    return std::string(path) + " is not a publication: its trailer names no index";
}
inline std::string IndexOutsideStore(std::string_view path, std::int64_t offset, std::int64_t size,
                                     std::int64_t storeEnd) {
    return std::string(path) + " is damaged or not a publication: its trailer puts the index at " +
           ByteRange(offset, size) + " but the store ends at byte " + std::to_string(storeEnd);
}
inline std::string EntryOutsideStore(std::string_view path, std::string_view keyUtf8,
                                     std::int64_t position, std::int64_t size,
                                     std::int64_t storeEnd) {
    return std::string(path) + " is damaged: the entry '" + std::string(keyUtf8) + "' lies at " +
           ByteRange(position, size) + ", past the end of the store (byte " +
           std::to_string(storeEnd) + ")";
}
inline std::string DamagedIndex(std::string_view path, std::string_view reason) {
    return std::string(path) + " has a damaged index: " + std::string(reason);
}
inline std::string EntryCannotBeRead(std::string_view path, std::string_view keyUtf8) {
    return std::string(path) + ": the entry '" + std::string(keyUtf8) + "' cannot be read";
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
inline std::string StorePathHasUrlMark(std::string_view storePath) {
    return "the file name '" + std::string(storePath) +
           "' contains '?' or '#', which no page can ask for (they start a URL's query or "
           "fragment)";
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
