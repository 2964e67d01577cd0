/*
 * Describes and checks the reader a publication carries in its store. ReadRuntimeFacts tells a
 * portable runtime from a lone packed reader by whether a runtime manifest entry exists, and sizes
 * it. RuntimeProblems builds on those facts to unpack or read the runtime whole and report at most
 * one problem.
 */
#include "runtime_facts.h"

#include <cstdio>

#include "container_file.h"
#include "error.h"
#include "extract.h"
#include "memory_stream.h"
#include "packed_file.h"
#include "runtime_data.h"
#include "runtime_names.h"

namespace folivra::pack {

std::optional<RuntimeFacts> ReadRuntimeFacts(const ContainerFile& container) {
    RuntimeFacts facts;
    const std::optional<IndexEntry> manifest = container.FindOwn(RuntimeEntryName(kManifestEntry));
    if (!manifest) {
        const std::optional<IndexEntry> reader = container.FindOwn(RuntimeEntryName(kReaderEntry));
        if (!reader) return std::nullopt;
        facts.storedSize = static_cast<std::uint64_t>(reader->size);
        try {
            facts.unpackedSize = PackedFileSize(container, *reader);
        } catch (const Error&) {
            // verify says what is wrong with it
        }
        return facts;
    }
    facts.portable = true;
    facts.storedSize = static_cast<std::uint64_t>(manifest->size);
    // The data entry may be absent; only the manifest's size is then stored, and RuntimeProblems
    // reports the absence.
    if (const auto data = container.FindOwn(RuntimeEntryName(kFilesEntry))) {
        facts.storedSize += static_cast<std::uint64_t>(data->size);
    }
    try {
        MemoryStream text;
        ExtractOwnEntry(container, RuntimeEntryName(kManifestEntry), text);
        facts.manifest = ParseRuntimeManifest(text.Bytes());
        facts.unpackedSize = facts.manifest->size;
    } catch (const std::exception& error) {
        // A damaged manifest is kept as text instead of thrown, leaving manifest empty and
        // unpackedSize at 0.
        facts.manifestError = error.what();
    }
    return facts;
}

std::vector<std::string> RuntimeProblems(const ContainerFile& container) {
    const std::optional<RuntimeFacts> facts = ReadRuntimeFacts(container);
    // A publication made before the reader travelled in the store has it in front instead.
    if (!facts) return {};
    if (!facts->portable) {
        try {
            // The facts are non-portable only when the reader entry was found, so it is there to
            // unpack. The output is discarded, since only the check matters.
            UnpackEntry(container, *container.FindOwn(RuntimeEntryName(kReaderEntry)),
                        [](std::string_view) {});
        } catch (const PackedFileDamaged& error) {
            return {std::string("the reader program is damaged: ") + error.what()};
        }
        return {};
    }
    if (!facts->manifest) return {facts->manifestError};
    const std::optional<IndexEntry> data = container.FindOwn(RuntimeEntryName(kFilesEntry));
    if (!data) return {"the portable runtime's data entry is missing"};
    try {
        ReadRuntimeData(container, *data, *facts->manifest, [](std::string_view) {});
    } catch (const std::exception& error) {
        return {error.what()};
    }
    return {};
}

std::string Megabytes(std::uint64_t bytes) {
    char text[32];
    // Gives decimal megabytes to one place: 2,340,000 bytes give "2.3 MB".
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

}  // namespace folivra::pack
