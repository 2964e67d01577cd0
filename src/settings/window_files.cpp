/*
 * Derives the names that the skin and banner files take in the temporary folder. The skin name is
 * INTERFACETHEME after its last backslash or colon, given only when skins are on, and the banner
 * name is the last '/'-separated field of its value.
 */
#include "window_files.h"

#include "settings_document.h"
#include "text_helpers.h"

namespace folivra {

std::optional<std::string> SkinFileName(const SettingsDocument& settings) {
    const std::string theme = settings.Value("INTERFACETHEME");
    if (!IsTrue(settings.Value("INTERFACESKIN")) || theme.empty()) return std::nullopt;
    const std::size_t separator = theme.find_last_of("\\:");
    return separator == std::string::npos ? theme : theme.substr(separator + 1);
}

std::string BannerFileName(std::string_view selected) {
    return FieldAt(selected, '/', FieldCount(selected, '/'));
}

}  // namespace folivra
