// Feeds arbitrary bytes to the container reader as a whole container file: the trailer, the
// index and the extraction of the entries it lists. Only the reader's own errors may come out,
// and a failed extraction must leave the output stream as it was. The index's lookup table must
// agree with its lines in order (the first line of a key wins), and a stream must give the
// entry's bytes from any position it seeks to.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "byte_source.h"
#include "container_file.h"
#include "error.h"
#include "extract.h"
#include "file_index.h"
#include "text_rules.h"
#include "trailer.h"

namespace {

constexpr std::size_t kMaxExtractions = 8;

// "none", "<position> <size>", or "error <message>".
template <class Find>
std::string Outcome(Find&& find) {
    try {
        const std::optional<folivra::IndexEntry> entry = find();
        return entry ? std::to_string(entry->position) + " " + std::to_string(entry->size) : "none";
    } catch (const folivra::Error& error) {
        return std::string("error ") + error.what();
    }
}

void Extract(folivra::ByteSource& source, std::string_view storePath) {
    folivra::MemoryStream out(std::string("prefix"));
    out.Seek(3);
    bool found = false;
    try {
        found = folivra::ExtractEntry(source, storePath, out);
    } catch (const folivra::Error&) {
    }
    if (!found && (out.Bytes() != "prefix" || out.Position() != 3)) __builtin_trap();
}

// The first line of the key in the whole list of lines, when the list can be read at all.
std::optional<std::optional<folivra::IndexEntry>> FirstInList(
    const folivra::ContainerFile& container, const std::string& key) {
    try {
        for (const folivra::IndexEntry& entry : container.Entries()) {
            if (entry.key == key) return entry;
        }
        return std::optional<folivra::IndexEntry>();
    } catch (const folivra::Error&) {
        return std::nullopt;
    }
}

// The lookup against the lines in order, then the entry read whole and from a seek position.
void CheckLookupAndStream(folivra::ByteSource& source, const folivra::ContainerFile& container,
                          const std::shared_ptr<const folivra::ContainerFile>& shared,
                          const folivra::TContainerTrailer& trailer, std::string_view storePath,
                          std::uint64_t seekHint) {
    const std::string firstLine = Outcome([&] { return container.FirstLineOf(storePath); });
    const auto listed =
        FirstInList(container, folivra::LookupKey(trailer.BasePathText(), storePath));
    if (listed && firstLine != Outcome([&] { return *listed; })) __builtin_trap();
    const std::optional<folivra::IndexEntry> entry = container.Find(storePath);
    if (!entry) return;
    if (entry->size == 0) __builtin_trap();
    folivra::MemoryStream whole;
    try {
        folivra::ExtractEntry(source, storePath, whole);
    } catch (const folivra::Error&) {
        return;  // damaged: the stream must fail too, which the reads below may show
    }
    folivra::EntryStream stream(shared, *entry);
    const std::uint64_t at = seekHint % (stream.Size() + 1);
    stream.Seek(at);
    char buffer[256];
    const std::size_t n = stream.Read(buffer, sizeof buffer);
    if (std::string_view(buffer, n) != std::string_view(whole.Bytes()).substr(at, n)) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    folivra::BufferSource source(bytes);
    const folivra::TContainerTrailer trailer = folivra::ReadContainerTrailer(source);
    try {
        std::vector<std::string> lines;
        folivra::ReadFileIndex(source, lines);
    } catch (const folivra::Error&) {
    }
    Extract(source, "index.htm");
    try {
        // Look each listed key up again through its store path (the key behind the base path).
        const std::string prefix = folivra::LookupKey(trailer.BasePathText(), "");
        const auto entries = folivra::ReadIndexEntries(source);
        for (std::size_t i = 0; i < entries.size() && i < kMaxExtractions; ++i) {
            const std::string_view key = entries[i].key;
            if (key.starts_with(prefix)) Extract(source, key.substr(prefix.size()));
        }
    } catch (const folivra::Error&) {
    }
    try {
        auto shared = std::make_shared<const folivra::ContainerFile>(
            std::shared_ptr<folivra::ByteSource>(&source, [](folivra::ByteSource*) {}));
        const std::string indexText = folivra::ReadIndexText(source, trailer);
        const std::string prefix = folivra::LookupKey(trailer.BasePathText(), "");
        std::vector<std::string> paths = {"", "index.htm", "missing"};
        for (const std::string& line : folivra::SplitLines(indexText)) {
            const std::string key = line.substr(0, line.find('|'));
            if (key.starts_with(prefix) && paths.size() < kMaxExtractions + 3) {
                paths.push_back(key.substr(prefix.size()));
            }
        }
        for (std::size_t i = 0; i < paths.size(); ++i) {
            try {
                CheckLookupAndStream(source, *shared, shared, trailer, paths[i],
                                     size * 31 + i * 977);
            } catch (const folivra::Error&) {
            }
        }
    } catch (const folivra::Error&) {
    }
    return 0;
}
