/*
 * Writes a benchmark publication: a 200,000-byte filler program, then the scrambled text index,
 * then every page's bytes scrambled in index order, then optionally the scrambled block hash list,
 * then a serialized trailer. Each index line is "key|size\r\n" and holds no offset, so the order
 * of index lines must match the order of the entry bytes. The trailer tells a reader where the
 * index starts (right after the program) and how long it is.
 */
#include "bench_publication.h"

#include <fstream>

#include "block_hashes.h"
#include "file_index.h"
#include "reserved_names.h"
#include "scrambler.h"
#include "trailer.h"

namespace folivra::bench {
namespace {

constexpr const char* kBasePath = "C:\\Publications\\Course\\";

// Takes the string by value and scrambles that copy in place (source and destination are the same
// buffer) with the initial key, so the caller's bytes are untouched and the length is unchanged.
std::string Scrambled(std::string bytes) {
    auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
    Scramble(data, data, bytes.size(), scrambler::kInitialKey);
    return bytes;
}

}  // namespace

std::string PageName(int i) {
    return "pages/page" + std::to_string(i) + ".htm";
}

std::string PageContent(int i) {
    // Page i is kEntrySize copies of one letter, 'a' + i % 26; for example, page 27 is all 'b'.
    return std::string(kEntrySize, static_cast<char>('a' + i % 26));
}

void WritePublication(const std::string& path, bool blockHashes) {
    const std::string program(200'000, 'P');
    std::string index;
    for (int i = 0; i < kEntries; ++i) {
        index += LookupKey(kBasePath, PageName(i)) + "|" + std::to_string(kEntrySize) + "\r\n";
    }
    BlockHashWriter hashes;
    std::string entries;
    for (int i = 0; i < kEntries; ++i) {
        std::string page = PageContent(i);
        // Every page goes through the hash writer, even without blockHashes, so both kinds of file
        // have identically scrambled pages.
        hashes.BeginEntry(page.size());
        hashes.Scramble(reinterpret_cast<std::uint8_t*>(page.data()), page.size(),
                        scrambler::kInitialKey);
        entries += page;
    }
    // The hash list is appended after all pages, and its index line after every page line. It is
    // scrambled with Scrambled, not through the writer.
    if (blockHashes) {
        const std::string list = hashes.Finish();
        index += LookupKey(kBasePath, ReservedStoreName(kBlockHashesName)) + "|" +
                 std::to_string(list.size()) + "\r\n";
        entries += Scrambled(list);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << program << Scrambled(index) << entries;
    TContainerTrailer trailer;
    trailer.StoreOffset = static_cast<std::int32_t>(program.size());
    // The unscrambled length is correct here because Scrambled returns a string of the same size.
    trailer.IndexSize = static_cast<std::int32_t>(index.size());
    trailer.BasePath = TContainerTrailer::TextField(kBasePath);
    trailer.Signature = TContainerTrailer::TextField("Folivra 3.0|BENCH");
    const auto bytes = trailer.Serialize();
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace folivra::bench
