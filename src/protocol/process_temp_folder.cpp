// This process's own temporary folder, the same rule on every platform: a folder
// "<usual folder>/run-<random>" per process, locked while the process runs, and folders whose
// process has ended are cleared at a later start (a reader leaves its movie files behind when it
// ends).
#include <ctime>
#include <mutex>
#include <string>

#include "platform_folders.h"

namespace folivra::platform {
namespace {

constexpr const char* kProcessPrefix = "run-";
// A folder younger than this may belong to a reader that is starting and has not locked it yet.
constexpr std::time_t kSettleSeconds = 60;

void ClearAbandonedFolders(const std::string& base) {
    const std::time_t settled = std::time(nullptr) - kSettleSeconds;
    for (const Subfolder& folder : PrivateSubfolders(base)) {
        if (folder.name.rfind(kProcessPrefix, 0) == 0 && folder.modified <= settled &&
            !IsLockHeld(folder.path)) {
            RemoveTree(folder.path);
        }
    }
}

struct TempFolderState {
    std::mutex mutex;
    std::string usual;   // the usual folder the process folder was made for
    std::string folder;  // the process folder
};

TempFolderState& TempState() {
    static TempFolderState state;
    return state;
}

}  // namespace

std::string ProcessTempFolder() {
    const std::string usual = UsualTempFolder();
    TempFolderState& state = TempState();
    const std::lock_guard lock(state.mutex);
    if (state.usual == usual && IsPrivateFolder(state.folder)) return state.folder;
    const std::string base = UsableBaseFolder(usual);
    ClearAbandonedFolders(base);
    state.folder = CreateLockedFolder(base, kProcessPrefix);
    state.usual = usual;
    return state.folder;
}

}  // namespace folivra::platform
