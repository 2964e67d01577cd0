#include "content_scheme.h"

#include "platform_folders.h"

namespace folivra {

const std::string& ContentSchemeState::MakeTempFolder() {
    TempFolder = SpecialFolder("TEMP");
    return TempFolder;
}

void RegisterContentScheme(ContentSchemeState& state) {
    if (state.SchemeHost) state.SchemeHost->InstallContentScheme(std::string(kContentScheme));
}

void UnregisterContentScheme(ContentSchemeState& state) {
    if (state.SchemeHost) state.SchemeHost->RemoveContentScheme(std::string(kContentScheme));
}

std::string RunningExecutablePath() {
    return platform::ExecutablePath();
}

}  // namespace folivra
