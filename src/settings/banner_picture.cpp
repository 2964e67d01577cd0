/*
 * Classifies a banner picture file by its extension, lower-cased, as shown, metafile or unknown.
 * PictureExtension gives the text after the last dot that lies in the final path component.
 */
#include "banner_picture.h"

#include "text_helpers.h"

namespace folivra {

std::string PictureExtension(std::string_view fileName) {
    const std::size_t slash = fileName.find_last_of("/\\");
    const std::size_t dot = fileName.find_last_of('.');
    // A dot before the last slash or backslash belongs to a folder: "art.v2\banner" has no
    // extension and gives "".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return {};
    }
    return std::string(fileName.substr(dot + 1));
}

BannerPicture BannerPictureKind(std::string_view fileName) {
    const std::string extension = LowerAscii(PictureExtension(fileName));
    for (const char* shown : {"gif", "jpg", "jpeg", "bmp", "ico", "png", "svg"}) {
        if (extension == shown) return BannerPicture::Shown;
    }
    if (extension == "wmf" || extension == "emf") return BannerPicture::Metafile;
    return BannerPicture::Unknown;
}

}  // namespace folivra
