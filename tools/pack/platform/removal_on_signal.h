#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>

namespace folivra::pack {

// A file the tool is writing that must not outlive it: if a signal ends the tool while the file
// is registered (interrupt, terminate, hang-up, quit, broken pipe, file size limit, abort, ...),
// the handler removes it and the signal then takes its usual course. Signals that are ignored, or
// that another handler (a sanitizer, a debugger) already catches, are left alone. Nothing can
// remove a file when the tool is killed outright (SIGKILL). A platform file answers.
class RemovedOnSignal {
  public:
    // Runs create, which makes a new file and returns its path, with the ending signals held back,
    // and registers the file before they are let through, so no moment lies between the two.
    // Throws what create throws; when the file cannot be registered (too many at once, or a path
    // too long), removes it and throws Error.
    explicit RemovedOnSignal(const std::function<std::filesystem::path()>& create);
    // Forgets the file; the file itself is left as it is.
    ~RemovedOnSignal();
    RemovedOnSignal(const RemovedOnSignal&) = delete;
    RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
    std::size_t slot_;
};

}  // namespace folivra::pack
