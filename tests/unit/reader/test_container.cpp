/*
 * Builds the bytes of a test publication: a fixed program prefix, then the scrambled index, then
 * each file's scrambled bytes in order, then a serialized trailer. Each index line joins the
 * lookup key for the fixed base path and the store path with the file's plain byte count. The
 * trailer records where the store starts and how long the index is.
 */
#include "test_container.h"

#include <cstdint>

#include "file_index.h"
#include "scrambler.h"
#include "trailer.h"

namespace folivra::testing {
namespace {

constexpr const char* kProgram = "stand-in reader program";
constexpr const char* kBasePath = "D:\\Books\\Course One\\";

std::string Scrambled(std::string bytes) {
    auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
    // The same buffer is given as source and destination, so the copy is scrambled in place.
    Scramble(data, data, bytes.size(), scrambler::kInitialKey);
    return bytes;
}

std::string Trailer(std::size_t indexSize, const std::string& signature) {
    TContainerTrailer trailer;
    // The store begins right after the program prefix, so the prefix length is the offset.
    trailer.StoreOffset = static_cast<std::int32_t>(std::string(kProgram).size());
    trailer.IndexSize = static_cast<std::int32_t>(indexSize);
    trailer.BasePath = TContainerTrailer::TextField(kBasePath);
    trailer.Signature = TContainerTrailer::TextField(signature);
    const auto bytes = trailer.Serialize();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

std::string BuildContainer(const std::vector<StoreFile>& files, const std::string& signature) {
    std::string index;
    std::string entries;
    for (const auto& [storePath, bytes] : files) {
        index += LookupKey(kBasePath, storePath) + "|" + std::to_string(bytes.size()) + "\r\n";
        entries += Scrambled(bytes);
    }
    return kProgram + Scrambled(index) + entries + Trailer(index.size(), signature);
}

std::string BuildContainerWithoutIndex(const std::string& signature) {
    return kProgram + Trailer(0, signature);
}

}  // namespace folivra::testing
