#include "content_scheme.h"

#include <filesystem>
#include <system_error>

#include "platform_folders.h"

namespace folivra {

namespace {

std::string& ExecutablePathOverride() {
    static std::string path;
    return path;
}

// A path that names a folder ends in the platform's separator; the empty text stays empty.
std::string WithSeparator(std::string folder) {
    constexpr char separator = std::filesystem::path::preferred_separator;
    if (!folder.empty() && folder.back() != separator) folder += separator;
    return folder;
}

std::string CurrentFolder() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::string() : current.string();
}

}  // namespace

ProtocolModuleState& ProtocolModule() {
    static ProtocolModuleState state;
    return state;
}

void ResetProtocolModule() {
    ProtocolModule() = ProtocolModuleState();
}

void RegisterContentScheme() {
    ProtocolModuleState& module = ProtocolModule();
    if (module.SchemeHost) module.SchemeHost->InstallContentScheme(kContentScheme);
    module.ExePath = RunningExecutablePath();
}

void UnregisterContentScheme() {
    ProtocolModuleState& module = ProtocolModule();
    if (module.SchemeHost) module.SchemeHost->RemoveContentScheme(kContentScheme);
}

std::string RunningExecutablePath() {
    const std::string& path = ExecutablePathOverride();
    return path.empty() ? platform::ExecutablePath() : path;
}

void SetRunningExecutablePath(std::string path) {
    ExecutablePathOverride() = std::move(path);
}

// Letter case is kept: on a case-sensitive file system a lowered path names another folder.
// "WINDOWS" and "SYSTEM" have no counterpart here and give "", as does any other name; nothing in
// the reader asks for them.
std::string SpecialFolder(const std::string& name) {
    if (name == "TEMP") return WithSeparator(platform::PrivateTempFolder());
    if (name == "CURRENT") return WithSeparator(CurrentFolder());
    return {};
}

}  // namespace folivra
