#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "trailer.h"  // PublicationSignature

namespace folivra {

// One file to store: its store path (8-bit text, looked up as docs/format.md describes), the
// file on disk that holds its bytes and that file's length; or, for a document made in memory
// (such as converted settings, which may hold a password and so never go to the disk), the
// bytes themselves: then source is empty and size is their length (InMemoryEntry).
struct WriterEntry {
    std::string storePath;
    std::filesystem::path source;
    std::uint64_t size = 0;
    std::optional<std::string> bytes = std::nullopt;
};

inline WriterEntry InMemoryEntry(std::string storePath, std::string bytes) {
    const std::uint64_t size = bytes.size();
    return {std::move(storePath), {}, size, std::move(bytes)};
}

// Called as the container grows: bytes written so far and the container's final length.
using ProgressCallback = std::function<void(std::uint64_t written, std::uint64_t total)>;

// Writes a container whose last entry is still being made, such as the search index of the
// pages, and which knows that it is whole: the reader program and the other entries go to their
// places in out, on a thread of its own at a lower priority while the caller makes the last
// entry; Finish writes what the thread has not, on the caller's thread, then the last entry, the
// block hash list of every entry (block_hashes.h) behind it, the index and the trailer. The
// last two entries' sizes are written with ten digits, leading zeros included, so that the index
// has its final length from the start. Checks what WriteContainer checks, the last entry's size
// at Finish. The caller keeps out alive as long as this and writes nothing to it meanwhile.
class ContainerWriter {
  public:
    ContainerWriter(std::ostream& out, std::filesystem::path readerProgram, std::string basePath,
                    std::string signature, std::vector<WriterEntry> entries,
                    std::string lastStorePath);
    ~ContainerWriter();  // stops the thread: nothing is left running when the caller gives up
    ContainerWriter(const ContainerWriter&) = delete;
    ContainerWriter& operator=(const ContainerWriter&) = delete;

    // Stops the thread between two chunks and throws what stopped it before (a file that cannot
    // be opened or changed while it was read, a failing stream); then writes the rest.
    // The last entry's bytes are the pieces joined; they need not last beyond this call.
    void Finish(std::vector<std::string_view> lastPieces, const ProgressCallback& progress = {});

  private:
    struct Work;  // what is written, and how far writing has got
    std::unique_ptr<Work> work_;
    std::atomic<bool> handOver_ = false;  // the thread stops; the caller goes on from there
    std::exception_ptr failure_;
    std::thread thread_;
};

// Writes a whole container to out: the reader program, the scrambled index, each file scrambled
// in the order given, and the trailer; no block hash list (ContainerWriter adds one). Files are streamed in chunks. Everything is checked before
// the first byte is written; throws Error for a store path with "|", a line break or a zero
// byte, two store paths with one lookup key, a base path or signature over 255 bytes, a
// container that would reach 2 GiB, a file that cannot be opened or whose length differs from
// its entry, and a failing stream.
void WriteContainer(std::ostream& out, const std::filesystem::path& readerProgram,
                    std::string_view basePath, std::string_view signature,
                    const std::vector<WriterEntry>& entries, const ProgressCallback& progress = {});

// The index text of the entries, every line "<lookup key>|<size>" CR LF; checks the entries as
// WriteContainer does. The last lateLines sizes have ten digits, leading zeros included.
std::string BuildIndexText(std::string_view basePath, const std::vector<WriterEntry>& entries,
                           std::size_t lateLines = 0);

// A new publication id: a random GUID in upper-case 8-4-4-4-12 form, without braces.
std::string NewPublicationId();

}  // namespace folivra
