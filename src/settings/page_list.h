#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folivra {

class SettingsDocument;

inline constexpr std::string_view kPublicationKeyPrefix =
    "Software\\Corvalen\\Folivra\\{6A41F0D3-92C7-4E58-B1A9-D37E05C8264B}\\EBOOKS\\";

// The publication's registry key: the fixed prefix followed by the publication id.
std::string PublicationKey(std::string_view publicationId);

// Lowered, DIR folder removed (first occurrence), "folivra:" removed (first occurrence), "\" made
// "/". Reads DIR from the document on every call.
std::string PagePath(std::string_view text, const SettingsDocument& settings);

// A page line "<path>|<number>|<flag>": its page path (field 1 through PagePath), and its number
// (field 2, an integer; converted only when asked for, so it throws the conversion error then).
std::string PageLinePath(std::string_view line, const SettingsDocument& settings);
std::int32_t PageLineNumber(std::string_view line);
// The number of the first page line whose page path equals pagePath, or nullopt when none does.
// Only that line's number is converted.
std::optional<std::int32_t> PageNumberOf(std::string_view pagePath,
                                         const std::vector<std::string>& pageList,
                                         const SettingsDocument& settings);
// A page path (PagePath's form) that no page of the publication can have, because it names a host,
// a drive, a scheme or an absolute path: it begins with "/" or "\\", or holds ":". A web page that
// was on screen ("//127.0.0.1", "http://example.com/") is never a reading position.
bool LeadsOutOfPublication(std::string_view pagePath);

// How far down its page the reader was: the part of the page's height above the top of the
// window, in millionths (0 at the top). It is stored beside LastPage as "LastPagePlace".
inline constexpr std::int32_t kWholePage = 1000000;
inline constexpr const char* kPlaceValue = "LastPagePlace";

struct ReadingPosition {
    std::string pagePath;
    std::int32_t pageNumber = 0;
    std::optional<std::int32_t> place;  // only on a resumed page with a place stored
};

// STARTPAGE as written with number 0, or with ONSTARTLASTPAGE the stored LastPage through
// PagePath, its number from the page list (conversion errors propagate) and its stored place. A
// stored page that leads out of the publication is ignored, and so is a place that is not a whole
// number from 0 to kWholePage.
ReadingPosition ChooseStartPage(const SettingsDocument& settings,
                                const std::vector<std::string>& pageList,
                                const std::string& publicationKey);

// Stores the place on the last page; nothing (an unknown place) stores the empty text, which
// reads as the top of the page.
void StorePlaceOnPage(const std::string& publicationKey, std::optional<std::int32_t> place);

}  // namespace folivra
