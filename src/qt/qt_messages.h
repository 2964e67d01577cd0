#pragma once

#include <string>
#include <string_view>

// The Qt window's message texts: the banner picture.
namespace folivra::messages {

// A banner picture whose file extension names no picture format the reader knows.
inline std::string UnknownPictureExtension(std::string_view extension) {
    return "Unknown picture file extension (." + std::string(extension) + ")";
}

// A banner picture whose size is more than the strip can ever show.
inline std::string BannerPictureTooLarge(int width, int height) {
    return "The banner picture is too large (" + std::to_string(width) + " x " +
           std::to_string(height) + " pixels)";
}

}  // namespace folivra::messages
