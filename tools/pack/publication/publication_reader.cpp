/*
 * Opens a publication file through the container reader and checks its trailer and every index
 * entry against the file's length, so later reads stay inside the store. ReadEntry then reads one
 * entry's bytes through the container that OpenPublication kept.
 */
#include "publication_reader.h"

#include "code_page.h"
#include "error.h"
#include "pack_messages.h"
#include "scrambler.h"

namespace folivra::pack {

namespace {

void CheckTrailer(const Publication& p) {
    const auto storeEnd = static_cast<std::int64_t>(p.TrailerStart());
    const std::int64_t offset = p.trailer.StoreOffset;
    const std::int64_t indexSize = p.trailer.IndexSize;
    if (indexSize == 0) throw Error(messages::TrailerNamesNoIndex(p.path));
    // The index must end at or before the trailer: with the store ending at 900, an offset of 850
    // and an index size of 100 reach 950 and fail.
    if (offset < 0 || indexSize < 0 || offset + indexSize > storeEnd) {
        throw Error(messages::IndexOutsideStore(p.path, offset, indexSize, storeEnd));
    }
}

void CheckEntries(const Publication& p) {
    const auto storeEnd = static_cast<std::int64_t>(p.TrailerStart());
    for (const IndexEntry& entry : p.entries) {
        if (entry.size < 0 || entry.position + entry.size > storeEnd) {
            throw Error(messages::EntryOutsideStore(p.path, AnsiToUtf8(entry.key), entry.position,
                                                    entry.size, storeEnd));
        }
    }
}

}  // namespace

// The container reader's own errors about the index come out with the file's name before them;
// the trailer is checked first, so that a file that is no publication is called that.
Publication OpenPublication(const std::string& path) {
    Publication p;
    p.path = path;
    std::shared_ptr<const ContainerFile> container;
    try {
        container = OpenContainer(path);
    } catch (const Error& error) {
        // When the container reader fails, the file is read raw. This tells a file too short for a
        // trailer, or one whose trailer numbers do not fit, apart from a damaged index.
        FileSource source(path);  // "<path> could not be opened." when it cannot
        p.fileSize = source.Length();
        if (p.fileSize < TContainerTrailer::kSize) throw Error(messages::ShorterThanTrailer(path));
        p.trailer = ReadContainerTrailer(source);
        CheckTrailer(p);
        throw Error(messages::DamagedIndex(path, AnsiToUtf8(error.what())));
    }
    p.fileSize = container->Length();
    p.trailer = container->Trailer();
    CheckTrailer(p);
    p.basePath = p.trailer.BasePathText();
    p.id = PublicationIdOf(p.trailer.SignatureText());
    try {
        p.entries = container->Entries();
    } catch (const Error& error) {
        throw Error(messages::DamagedIndex(path, AnsiToUtf8(error.what())));
    }
    CheckEntries(p);
    // The container is kept only after every check has passed.
    p.container = std::move(container);
    return p;
}

std::string ReadEntry(const Publication& publication, const IndexEntry& entry) {
    std::string bytes(static_cast<std::size_t>(entry.size), '\0');
    try {
        publication.container->ReadEntry(entry, 0, bytes.size(), scrambler::kInitialKey,
                                         bytes.data());
        publication.container->CheckUnchanged();
    } catch (const DamagedEntry&) {
        throw;
    } catch (const Error&) {
        throw Error(messages::EntryCannotBeRead(publication.path, AnsiToUtf8(entry.key)));
    }
    return bytes;
}

}  // namespace folivra::pack
