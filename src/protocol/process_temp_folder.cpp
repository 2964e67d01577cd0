// This process's own temporary folder, the same rule on every platform: a folder
// "<usual folder>/run-<random>" per process, locked while the process runs and removed when the
// reader's window closes; folders whose process has ended otherwise are cleared at a later start.
// When the usual folder cannot be used (another user took its name), a fallback folder beside it
// takes its place, and later starts reuse it rather than make one more each time.
#include <algorithm>
#include <cctype>
#include <ctime>
#include <mutex>
#include <string>
#include <string_view>

#include "platform_folders.h"

namespace folivra::platform {
namespace {

constexpr const char* kProcessPrefix = "run-";
// A folder younger than this may belong to a reader that is starting and has not locked it yet.
constexpr std::time_t kSettleSeconds = 60;
// A fallback folder's name is the usual folder's, "-" and this many letters or digits.
constexpr std::size_t kFallbackSuffixLength = 6;

std::time_t Settled() {
    return std::time(nullptr) - kSettleSeconds;
}

void ClearAbandonedFolders(const std::string& base) {
    const std::time_t settled = Settled();
    for (const Subfolder& folder : PrivateSubfolders(base, kProcessPrefix)) {
        if (folder.modified <= settled && !IsLockHeld(folder.path)) RemoveTree(folder.path);
    }
}

bool IsFallbackName(std::string_view name, std::string_view prefix) {
    return name.size() == prefix.size() + kFallbackSuffixLength && name.starts_with(prefix) &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

// This user's real fallback folders of the usual folder, in the order of their names, so that
// readers starting at once choose the same one.
std::vector<Subfolder> FallbackFolders(const std::string& usual) {
    const std::size_t cut = usual.find_last_of("/\\");
    if (cut == std::string::npos) return {};
    const std::string prefix = usual.substr(cut + 1) + "-";
    std::vector<Subfolder> found = PrivateSubfolders(usual.substr(0, cut), prefix);
    std::erase_if(found, [&](const Subfolder& f) { return !IsFallbackName(f.name, prefix); });
    std::sort(found.begin(), found.end(),
              [](const Subfolder& a, const Subfolder& b) { return a.name < b.name; });
    return found;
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

// A fallback folder that is not reused is removed only once empty and settled: a reader that has
// just made it has not yet put its process folder inside.
std::string UsableBaseFolder(const std::string& usual) {
    const bool usualIsPrivate = MakePrivateFolder(usual);
    std::string reused;
    for (const Subfolder& fallback : FallbackFolders(usual)) {
        if (!usualIsPrivate && reused.empty() && IsPrivateFolder(fallback.path)) {
            reused = fallback.path;
            continue;
        }
        ClearAbandonedFolders(fallback.path);
        if (fallback.modified <= Settled()) RemoveEmptyFolder(fallback.path);
    }
    if (usualIsPrivate) return usual;
    return reused.empty() ? CreateFallbackFolder(usual) : reused;
}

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

void RemoveProcessTempFolder() {
    TempFolderState& state = TempState();
    const std::lock_guard lock(state.mutex);
    if (!state.folder.empty()) RemoveTree(state.folder);
    state.folder.clear();
    state.usual.clear();
}

}  // namespace folivra::platform
