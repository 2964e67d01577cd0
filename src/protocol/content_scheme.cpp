#include "content_scheme.h"

#include "platform_folders.h"

namespace folivra {

namespace {

std::string& ExecutablePathOverride() {
    static std::string path;
    return path;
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
    if (module.SchemeHost) module.SchemeHost->InstallContentScheme(std::string(kContentScheme));
    module.ExePath = RunningExecutablePath();
}

void UnregisterContentScheme() {
    ProtocolModuleState& module = ProtocolModule();
    if (module.SchemeHost) module.SchemeHost->RemoveContentScheme(std::string(kContentScheme));
}

std::string RunningExecutablePath() {
    const std::string& path = ExecutablePathOverride();
    return path.empty() ? platform::ExecutablePath() : path;
}

void SetRunningExecutablePath(std::string path) {
    ExecutablePathOverride() = std::move(path);
}

}  // namespace folivra
