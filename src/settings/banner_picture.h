#pragma once

#include <string>
#include <string_view>

namespace folivra {

// What the reader makes of a banner picture file, by the extension after the file name's last
// "." (any letter case): GIF, JPEG ("jpg", "jpeg"), bitmap, icon, PNG and SVG are shown; Windows
// metafiles (WMF, EMF) are known but cannot be drawn here, so their strip shows without a
// picture; anything else is refused with "Unknown picture file extension (.<ext>)".
enum class BannerPicture { Shown, Metafile, Unknown };

BannerPicture BannerPictureKind(std::string_view fileName);
// The extension as written, without the dot; empty when the name has none.
std::string PictureExtension(std::string_view fileName);

}  // namespace folivra
