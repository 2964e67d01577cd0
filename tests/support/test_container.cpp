/*
 * Builds test publications byte by byte and gives tests scratch folders. ContainerOf fills a
 * RawContainer from store files, HashedContainerOf adds their block hash list as one more entry,
 * and Bytes joins the program, the scrambled index and entries and a trailer. Scrambled and
 * UnscrambleStream apply the scrambler to whole strings and streams. ScratchDir makes its folders
 * under ScratchBase, which is fixed at the first call.
 */
#include "test_container.h"

#include <fstream>
#include <random>

#include "block_hashes.h"
#include "file_index.h"
#include "reserved_names.h"
#include "scrambler.h"
#include "trailer.h"

namespace folivra::testing {

std::string Scrambled(std::string bytes) {
    auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
    Scramble(data, data, bytes.size(), scrambler::kInitialKey);
    return bytes;
}

void UnscrambleStream(MemoryStream& in, MemoryStream& out, std::uint16_t key) {
    in.Seek(0);
    // A copy only when both are one stream, whose buffer the write may move.
    const std::string copy = &in == &out ? in.Bytes() : std::string();
    const std::string& source = &in == &out ? copy : in.Bytes();
    out.WriteInPlace(source.size(), [&](char* target) {
        Unscramble(reinterpret_cast<const std::uint8_t*>(source.data()),
                   reinterpret_cast<std::uint8_t*>(target), source.size(), key);
    });
    // Leaves in at its end, as a read of all its bytes would.
    in.Seek(in.Size());
}

std::string RawContainer::Bytes() const {
    std::string bytes = program + Scrambled(index);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::string stored = Scrambled(entries[i]);
        // Flips change stored (scrambled) bytes, matched to entries by store order; at() throws
        // std::out_of_range for an offset past the entry.
        for (const auto& [entry, offset] : flips) {
            if (entry == i) stored.at(offset) ^= 0x01;
        }
        bytes += stored;
    }
    TContainerTrailer trailer;
    // The default program "#!reader program" is 16 bytes, so StoreOffset is 16 unless a test sets
    // it.
    trailer.StoreOffset = storeOffset.value_or(static_cast<std::int32_t>(program.size()));
    trailer.IndexSize = indexSize.value_or(static_cast<std::int32_t>(index.size()));
    trailer.BasePath = TContainerTrailer::TextField(basePath);
    trailer.Signature = TContainerTrailer::TextField(signature);
    const auto tail = trailer.Serialize();
    return bytes.append(tail.begin(), tail.end());
}

RawContainer ContainerOf(const std::vector<StoreFile>& files, const std::string& basePath,
                         const std::string& signature) {
    RawContainer container;
    container.basePath = basePath;
    container.signature = signature;
    for (const auto& [storePath, bytes] : files) {
        // An 11-byte file gives its lookup key followed by "|11\r\n".
        container.index +=
            LookupKey(basePath, storePath) + "|" + std::to_string(bytes.size()) + "\r\n";
        container.entries.push_back(bytes);
    }
    return container;
}

std::string BlockListOf(const std::vector<StoreFile>& files) {
    BlockHashWriter list;
    for (const auto& [storePath, bytes] : files) {
        list.BeginEntry(bytes.size());
        // The entry bytes are const and Scramble writes into its buffer, so each file is copied
        // after its size begins the entry.
        std::string copy = bytes;
        list.Scramble(reinterpret_cast<std::uint8_t*>(copy.data()), copy.size(),
                      scrambler::kInitialKey);
    }
    return list.Finish();
}

RawContainer HashedContainerOf(const std::vector<StoreFile>& files, const std::string& basePath,
                               const std::string& signature) {
    std::vector<StoreFile> all = files;
    // The list is the last entry and covers only the given files, not itself.
    all.emplace_back(ReservedStoreName(kBlockHashesName), BlockListOf(files));
    return ContainerOf(all, basePath, signature);
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    // Binary keeps "\r\n" unchanged on Windows, and trunc leaves no tail of a longer earlier file.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ReplaceFile(const std::filesystem::path& replacement, const std::filesystem::path& target) {
    std::filesystem::path aside = target;
    aside += ".old";
    std::filesystem::rename(target, aside);
    std::filesystem::rename(replacement, target);
}

const std::filesystem::path& ScratchBase() {
    // Initialised once, on the first call, so later changes to TMP or TEMP do not move it.
    static const std::filesystem::path base = std::filesystem::temp_directory_path();
    return base;
}

ScratchDir::ScratchDir(const std::string& prefix)
    : path_(ScratchBase() / (prefix + "-" + std::to_string(std::random_device{}()))) {
    // Clears any leftover folder that drew the same random number.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // The error_code form keeps the destructor from throwing.
    std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::Write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path file = path_ / name;
    WriteBytes(file, bytes);
    return file.string();
}

}  // namespace folivra::testing
