/*
 * Opens a publication by reading the fixed-size trailer at its end and the index that the trailer
 * points to. The file is refused unless the index and every entry lie inside the store before the
 * trailer, so ReadEntry can seek to any entry's position. ReadEntry reads one entry's bytes and
 * unscrambles them.
 */
#include "publication_reader.h"

#include <filesystem>
#include <fstream>

#include "code_page.h"
#include "error.h"
#include "scrambler.h"

namespace folivra::pack {

namespace {

// Starting at 100 with a length of 20 gives 'bytes 100 to 120'.
std::string Range(std::int64_t from, std::int64_t length) {
    return "bytes " + std::to_string(from) + " to " + std::to_string(from + length);
}

void CheckTrailer(const Publication& p) {
    const std::int64_t storeEnd = static_cast<std::int64_t>(p.TrailerStart());
    const std::int64_t offset = p.trailer.StoreOffset;
    const std::int64_t indexSize = p.trailer.IndexSize;
    if (indexSize == 0) throw Error(p.path + " is not a publication: its trailer names no index");
    // The index must end at or before the start of the trailer, which is where the store ends.
    if (offset < 0 || indexSize < 0 || offset + indexSize > storeEnd) {
        throw Error(p.path + " is damaged or not a publication: its trailer puts the index at " +
                    Range(offset, indexSize) + " but the store ends at byte " +
                    std::to_string(storeEnd));
    }
}

void CheckEntries(const Publication& p) {
    for (const IndexEntry& entry : p.entries) {
        if (entry.size < 0 ||
            entry.position + entry.size > static_cast<std::int64_t>(p.TrailerStart())) {
            throw Error(p.path + " is damaged: the entry '" + AnsiToUtf8(entry.key) + "' lies at " +
                        Range(entry.position, entry.size) + ", past the end of the store (byte " +
                        std::to_string(p.TrailerStart()) + ")");
        }
    }
}

}  // namespace

Publication OpenPublication(const std::string& path) {
    Publication p;
    p.path = path;
    std::error_code error;
    p.fileSize = std::filesystem::file_size(path, error);
    if (error) throw Error(path + " could not be opened: " + error.message());
    // Checked before anything calls TrailerStart, whose unsigned subtraction would wrap on a
    // shorter file.
    if (p.fileSize < TContainerTrailer::kSize) {
        throw Error(path + " is not a publication: it is shorter than the 520-byte trailer");
    }
    ReadContainerTrailer(path, p.trailer);
    CheckTrailer(p);
    p.basePath = p.trailer.BasePathText();
    const std::string signature = p.trailer.SignatureText();
    // The id is the text between the first '|' and a second one, or up to the end when there is no
    // second: 'x|abc|y' gives 'abc'. With no '|' at all, the id stays empty.
    const std::size_t bar = signature.find('|');
    if (bar != std::string::npos)
        p.id = signature.substr(bar + 1, signature.find('|', bar + 1) - bar - 1);
    try {
        p.entries = ReadIndexEntries(path);
    } catch (const Error& e) {
        throw Error(path + " has a damaged index: " + AnsiToUtf8(e.what()));
    }
    CheckEntries(p);
    return p;
}

std::string ReadEntry(const Publication& publication, const IndexEntry& entry) {
    std::string bytes(static_cast<std::size_t>(entry.size), '\0');
    // Each call opens the file anew; a short read leaves the stream failed, and that throws.
    std::ifstream in(publication.path, std::ios::binary);
    in.seekg(entry.position);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!in) {
        throw Error(publication.path + ": the entry '" + AnsiToUtf8(entry.key) +
                    "' cannot be read");
    }
    auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
    // Unscrambled in place with the initial key; an entry of size zero gives an empty string.
    Unscramble(data, data, bytes.size(), scrambler::kInitialKey);
    return bytes;
}

}  // namespace folivra::pack
