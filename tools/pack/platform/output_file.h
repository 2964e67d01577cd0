#pragma once

#include <filesystem>
#include <fstream>

#include "removal_on_signal.h"

namespace folivra::pack {

// A file that appears under its name only when it is complete: the bytes go to a new temporary
// file in the same folder ("<name>.<random>.part"), which Commit renames into place. Until then an
// existing file of that name is untouched; a file never committed is removed, also when a signal
// ends the tool (RemovedOnSignal).
class OutputFile {
  public:
    // Throws Error when target is a folder, or no file can be made beside it.
    explicit OutputFile(std::filesystem::path target);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Written, and read back if need be.
    std::iostream& Stream() { return stream_; }
    // The file keeps the mode it was created with (0666 less the umask); an executable also gets
    // the execute bit wherever it has the read bit.
    enum class Mode { Normal, Executable };
    // Flushes, waits until the bytes are on the disk, sets the mode and renames the file to the
    // target. Throws Error when the bytes could not all be written, or the file cannot take the
    // target's place (a folder there, say).
    void Commit(Mode mode);

  private:
    std::filesystem::path target_;
    RemovedOnSignal temporary_;
    std::fstream stream_;
    bool committed_ = false;
};

}  // namespace folivra::pack
