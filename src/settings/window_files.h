#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace folivra {

class SettingsDocument;

// The skin's store path, when the window uses a skin (INTERFACESKIN on and INTERFACETHEME not
// empty): the text after the last "\" or ":" of INTERFACETHEME; "/" does not separate here, and
// the skin lies at the root of the store. The reader writes it under this name to the temporary
// folder.
std::optional<std::string> SkinFileName(const SettingsDocument& settings);

// The name under which the banner picture goes to the temporary folder: the last "/"-separated
// part of BANNERSSELECTED (FieldAt of FieldCount), so "" when the value holds no "/". The picture
// itself is the entry stored under the value as written.
std::string BannerFileName(std::string_view selected);

}  // namespace folivra
