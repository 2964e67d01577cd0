/*
 * Detects Flash movies, by name or by an eight-byte header, either among entries about to be
 * written or among a container's author entries, and supplies the packed Flash player that goes
 * with them. FindFlashPlayer picks the player's folder and FlashPlayerEntries turns its manifest
 * and listed files into writer entries. When verifying, CarriedFlashPlayer reads the stored
 * manifest back and FlashPlayerProblems unpacks each file it lists.
 */
#include "flash_player_entries.h"

#include <fstream>

#include "container_file.h"
#include "content_scheme.h"
#include "error.h"
#include "extract.h"
#include "file_index.h"
#include "memory_stream.h"
#include "pack_messages.h"
#include "packed_file.h"
#include "reserved_names.h"

namespace folivra::pack {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFlashPlayerFolderName = "flash-player";
// Three mark bytes, one version byte and four length bytes.
constexpr std::size_t kHeadSize = 8;

bool EndsWithSwf(std::string_view path) {
    if (path.size() < 4) return false;
    return LookupKey("", path.substr(path.size() - 4)) == ".swf";
}

std::string ReadHead(const WriterEntry& file) {
    if (file.bytes) return file.bytes->substr(0, kHeadSize);
    // A file that cannot be opened, or a short one, gives a short head, and IsFlashMovie then
    // judges it by its name alone.
    std::ifstream in(file.source, std::ios::binary);
    std::string head(kHeadSize, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Error(messages::CouldNotBeOpened(file.string()));
    return std::string{std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

bool IsFlashMovie(std::string_view storePath, std::string_view head, std::uint64_t size) {
    if (EndsWithSwf(storePath)) return true;
    if (head.size() < kHeadSize) return false;
    const std::string_view mark = head.substr(0, 3);
    if (mark != "FWS" && mark != "CWS" && mark != "ZWS") return false;
    const auto version = static_cast<unsigned char>(head[3]);
    std::uint64_t length = 0;
    // Bytes 4 to 7 hold the length little-endian: 10 27 00 00 (hex) gives 0x2710, that is 10000.
    for (int i = 7; i >= 4; --i) length = (length << 8) | static_cast<unsigned char>(head[i]);
    if (version < 1 || version > 60) return false;
    // With a length of 10000, FWS passes only for a 10000-byte file, while CWS or ZWS passes for
    // any file of at most 10000 bytes.
    return mark == "FWS" ? length == size : length >= size;
}

std::vector<std::string> FlashMovies(const std::vector<WriterEntry>& files) {
    std::vector<std::string> movies;
    for (const WriterEntry& file : files) {
        if (IsReservedStoreName(file.storePath)) continue;
        if (IsFlashMovie(file.storePath, ReadHead(file), file.size)) {
            movies.push_back(file.storePath);
        }
    }
    return movies;
}

std::vector<std::string> FlashMovies(const ContainerFile& container) {
    // A deleter that does nothing lets EntryStream share the borrowed container without freeing
    // it; each stream lives for only one pass of the loop.
    const std::shared_ptr<const ContainerFile> shared(&container, [](const ContainerFile*) {});
    const std::string prefix = LookupKey(container.Trailer().BasePathText(), "");
    std::vector<std::string> movies;
    for (const IndexEntry& entry : container.Entries()) {
        // Keys outside the base path and empty entries are skipped before any read.
        if (!entry.key.starts_with(prefix) || entry.size == 0) continue;
        const std::string path = entry.key.substr(prefix.size());
        if (IsReservedStoreName(path)) continue;
        std::string head(kHeadSize, '\0');
        EntryStream stream(shared, entry);
        head.resize(stream.Read(head.data(), head.size()));
        if (IsFlashMovie(path, head, static_cast<std::uint64_t>(entry.size))) {
            movies.push_back(path);
        }
    }
    return movies;
}

fs::path FindFlashPlayer() {
    const fs::path candidates[] = {
        fs::path(RunningExecutablePath()).parent_path() / kFlashPlayerFolderName,
        fs::path(FOLIVRA_INSTALL_RUNTIMEDIR) / kFlashPlayerFolderName,
        fs::path(FOLIVRA_BUILD_RUNTIME_DIR) / kFlashPlayerFolderName,
    };
    for (const fs::path& folder : candidates) {
        // The first folder with a regular manifest wins: beside the running program, then the
        // install folder, then the build tree.
        if (fs::is_regular_file(folder / "manifest")) return folder;
    }
    throw Error(messages::NoFlashPlayer(FOLIVRA_INSTALL_RUNTIMEDIR));
}

std::vector<WriterEntry> FlashPlayerEntries(const fs::path& folder) {
    const std::string text = ReadText(folder / "manifest");
    const FlashPlayerManifest manifest = ParseFlashPlayerManifest(text);
    std::vector<WriterEntry> entries = {
        InMemoryEntry(ReservedStoreName(FlashPlayerManifestName()), text)};
    for (const std::string& file : manifest.files) {
        const fs::path packed = folder / (file + ".zst");
        // The first listed file whose ".zst" form is absent stops the whole list with an error.
        if (!fs::is_regular_file(packed)) throw Error(messages::CouldNotBeOpened(packed.string()));
        entries.push_back(
            {ReservedStoreName(FlashPlayerFileEntryName(file)), packed, fs::file_size(packed)});
    }
    return entries;
}

std::optional<FlashPlayerManifest> CarriedFlashPlayer(const ContainerFile& container) {
    MemoryStream text;
    if (!ExtractOwnEntry(container, FlashPlayerManifestName(), text)) return std::nullopt;
    return ParseFlashPlayerManifest(text.Bytes());
}

std::vector<std::string> FlashPlayerProblems(const ContainerFile& container) {
    std::optional<FlashPlayerManifest> manifest;
    try {
        manifest = CarriedFlashPlayer(container);
    } catch (const Error& error) {
        // A manifest that cannot be parsed is then the only problem, as there is no list of files
        // to check.
        return {error.what()};
    }
    if (!manifest) return {};
    std::vector<std::string> problems;
    for (const std::string& file : manifest->files) {
        const std::optional<IndexEntry> entry = container.FindOwn(FlashPlayerFileEntryName(file));
        try {
            // A missing file goes through the same handler, so it is reported in the same message
            // form as a damaged one.
            if (!entry) throw PackedFileDamaged("it is missing");
            // Unpacking into a sink that discards everything checks the whole file; errors other
            // than PackedFileDamaged leave this function.
            UnpackEntry(container, *entry, [](std::string_view) {});
        } catch (const PackedFileDamaged& error) {
            problems.push_back(messages::FlashPlayerFileDamaged(file, error.what()));
        }
    }
    return problems;
}

}  // namespace folivra::pack
