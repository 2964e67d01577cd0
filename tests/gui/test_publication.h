#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// A small publication for the GUI tests: a web site whose names have blanks, capitals and an
// accented letter, in sub-folders, with a style sheet, a script and a picture.
namespace folivra::testing {

// The colours the site paints, as the screenshots see them.
inline constexpr unsigned kStartPageColour = 0x3366CC;  // index.htm, from its style sheet
inline constexpr unsigned kPictureColour = 0xFF8000;    // img/Red Dot.png
inline constexpr unsigned kLastPageColour = 0x00A000;   // pages/Café.htm

// Toolbar and banner settings that start-up accepts, for publications that show neither.
inline constexpr const char* kHiddenToolbar =
    "TOOLBARVISIBLE=false\r\nTOOLBARPLACEMENT=0\r\nTOOLBARSIZE=60x60\r\n"
    "TOOLBARCOLORBACK=clBtnFace\r\nTOOLBARCOLORTEXT=clBlack\r\nBANNERSCOLOR=clBtnFace\r\n"
    "BUTTON1=false|-1|0|\r\nBUTTON2=false|-1|0|\r\nBUTTON3=false|-1|0|\r\n"
    "BUTTON4=false|-1|0|\r\nBUTTON5=false|-1|0|\r\nBUTTON6=false|-1|0|\r\n"
    "BUTTON7=false|-1|0|\r\nBUTTON8=false|-1|0|\r\nBUTTON9=false|-1|0|\r\n"
    "BUTTON10=false|-1|0|\r\nBUTTON11=false|-1|0|\r\nBUTTON12=false|-1|0|\r\n";

// Store path (8-bit) and bytes of every file of the site.
std::vector<std::pair<std::string, std::string>> SiteFiles();

// Store path and bytes of the Flash player's entries, as folivra-pack adds them to a publication
// with a movie (the build's packed player).
std::vector<std::pair<std::string, std::string>> FlashPlayerFiles();

// Writes a small publication: the front program, the site, extra files, the settings document
// under a new publication id, and the reader program (none when reader is empty). Throws on
// failure.
void PackPublication(const std::filesystem::path& out, const std::filesystem::path& reader,
                     const std::string& settings,
                     std::vector<std::pair<std::string, std::string>> files);

}  // namespace folivra::testing
