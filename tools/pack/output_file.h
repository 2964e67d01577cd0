#pragma once

#include <filesystem>
#include <fstream>

namespace folivra::pack {

// A file that appears under its name only when it is complete: the bytes go to a new temporary
// file in the same folder, which Commit renames into place. Until then an existing file of that
// name is untouched; a file never committed is removed.
class OutputFile {
  public:
    explicit OutputFile(std::filesystem::path target);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    std::ostream& Stream() { return stream_; }
    // The temporary file, for a reader of what was written so far (after a flush).
    const std::filesystem::path& Path() const { return temporary_; }
    // Flushes, gives the file its permissions and renames it to the target. Throws Error when the
    // bytes could not all be written.
    void Commit(std::filesystem::perms permissions);

  private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::ofstream stream_;
    bool committed_ = false;
};

}  // namespace folivra::pack
