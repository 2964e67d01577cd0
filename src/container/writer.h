#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <iosfwd>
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

// Reads and scrambles the files of the first entries of a container into staging (a temporary
// file that nothing else uses meanwhile) on a thread of its own, while the caller does other work
// such as indexing the pages; WriteContainer then copies them from there. Entries held in memory
// (settings may hold a password) are never staged: WriteContainer writes them from memory. The
// caller keeps staging alive as long as this.
class ScrambledAhead {
  public:
    ScrambledAhead(std::vector<WriterEntry> entries, std::iostream& staging);
    ~ScrambledAhead();  // stops the thread: nothing is left running when the caller gives up
    ScrambledAhead(const ScrambledAhead&) = delete;
    ScrambledAhead& operator=(const ScrambledAhead&) = delete;

    const std::vector<WriterEntry>& Entries() const { return entries_; }
    // Waits for the thread and throws what stopped it (a file that cannot be opened or changed
    // while it was read, a failing stream); then staging holds the scrambled bytes of the entries'
    // files one after the other and is ready to be read from its start.
    std::iostream& Finish();

  private:
    void Run();

    std::vector<WriterEntry> entries_;
    std::iostream& staging_;
    std::atomic<bool> stop_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

// Writes a whole container to out: the reader program, the scrambled index, each file scrambled
// in the order given, and the trailer. Files are streamed in chunks. Everything is checked before
// the first byte is written; throws Error for a store path with "|", a line break or a zero
// byte, two store paths with one lookup key, a base path or signature over 255 bytes, a
// container that would reach 2 GiB, a file that cannot be opened or whose length differs from
// its entry, and a failing stream. With ahead, the first entries are the ones it was made for,
// in its order, and their bytes come from its staging file.
void WriteContainer(std::ostream& out, const std::filesystem::path& readerProgram,
                    std::string_view basePath, std::string_view signature,
                    const std::vector<WriterEntry>& entries, const ProgressCallback& progress = {},
                    ScrambledAhead* ahead = nullptr);

// The index text of the entries, every line "<lookup key>|<size>" CR LF; checks the entries as
// WriteContainer does.
std::string BuildIndexText(std::string_view basePath, const std::vector<WriterEntry>& entries);

// A new publication id: a random GUID in upper-case 8-4-4-4-12 form, without braces.
std::string NewPublicationId();

}  // namespace folivra
