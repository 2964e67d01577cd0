#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What run needs of the platform: a private folder for the publication it opens, and the
// publication run as a child that is waited for.
namespace folivra::pack {

// This process's own folder inside the user's private temporary folder, removed with everything
// in it when the object ends. One that a run killed outright could not remove is cleared by the
// next reader or run, as the reader's own folders are.
class PreviewFolder {
  public:
    PreviewFolder();
    ~PreviewFolder();
    PreviewFolder(const PreviewFolder&) = delete;
    PreviewFolder& operator=(const PreviewFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Runs the program with the arguments and waits until it ends. Meanwhile an interrupt, hang-up,
// quit or terminate signal to this process is passed on to the program (and this process waits
// for it to end), and the program is ended if this process dies. Returns the program's exit
// status, or 128 + the number of the signal that ended it. Throws Error when it cannot start.
int RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args);

}  // namespace folivra::pack
