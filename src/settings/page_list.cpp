/*
 * Turns page references from the settings, the page list and the registry into normalised page
 * paths. Each path is lower-case, has the publication's DIR and the "folivra:" prefix removed, and
 * uses forward slashes, so paths from different sources compare equal. ChooseStartPage uses these
 * to pick the STARTPAGE or the stored last page, its list number and stored place.
 * StorePlaceOnPage writes the place that StoredPlace reads back under the same publication key.
 */
#include "page_list.h"

#include "content_url.h"
#include "error.h"
#include "registry.h"
#include "settings_document.h"
#include "text_helpers.h"
#include "value_conversion.h"

namespace folivra {
namespace {

// Removes only the first occurrence, wherever it lies, not only a leading one.
void RemoveFirst(std::string& text, std::string_view part) {
    const std::size_t at = text.find(part);
    if (at != std::string::npos) text.erase(at, part.size());
}

// Returns the stored place only when it is a number from 0 to kWholePage; an empty value, a
// non-number or an out-of-range value gives nullopt.
std::optional<std::int32_t> StoredPlace(const std::string& publicationKey) {
    const std::string stored =
        RegReadString(publicationKey, kPlaceValue, RegistryHive::LocalMachine);
    if (stored.empty()) return std::nullopt;
    try {
        const std::int32_t place = StrToInt(stored);
        if (place >= 0 && place <= kWholePage) return place;
    } catch (const Error&) {
        // A place that is no number is no place: the page opens at its top.
    }
    return std::nullopt;
}

}  // namespace

std::string PublicationKey(std::string_view publicationId) {
    std::string key(kPublicationKeyPrefix);
    key.append(publicationId);
    return key;
}

// Everything is lowered first so that the DIR and prefix removals ignore case:
// "Folivra:Pages\Intro.htm" becomes "pages/intro.htm".
std::string PagePath(std::string_view text, const SettingsDocument& settings) {
    const std::string dir = LowerAscii(AddBackslash(settings.Value("DIR")));
    std::string path = LowerAscii(text);
    if (!dir.empty()) RemoveFirst(path, dir);
    RemoveFirst(path, LoweredContentPrefix());
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

std::string PageLinePath(std::string_view line, const SettingsDocument& settings) {
    return PagePath(FieldAt(line, '|', 1), settings);
}

std::int32_t PageLineNumber(std::string_view line) {
    return StrToInt(FieldAt(line, '|', 2));
}

std::optional<std::int32_t> PageNumberOf(std::string_view pagePath,
                                         const std::vector<std::string>& pageList,
                                         const SettingsDocument& settings) {
    // Compares each line's path as normalised by PagePath; the first matching line wins, and
    // nullopt means no line matches.
    for (const std::string& line : pageList) {
        if (PageLinePath(line, settings) == pagePath) return PageLineNumber(line);
    }
    return std::nullopt;
}

// A colon (a drive or another scheme remaining after PagePath) or a leading slash or backslash
// marks a path outside the publication.
bool LeadsOutOfPublication(std::string_view pagePath) {
    return pagePath.find(':') != std::string_view::npos ||
           (!pagePath.empty() && (pagePath.front() == '/' || pagePath.front() == '\\'));
}

ReadingPosition ChooseStartPage(const SettingsDocument& settings,
                                const std::vector<std::string>& pageList,
                                const std::string& publicationKey) {
    // Falls back to STARTPAGE, with page number 0 and no place, whenever the last page is not to
    // be used.
    ReadingPosition position{settings.Value("STARTPAGE"), 0, std::nullopt};
    if (!IsTrue(settings.Value("ONSTARTLASTPAGE"))) return position;
    std::string lastPage =
        PagePath(RegReadString(publicationKey, "LastPage", RegistryHive::LocalMachine), settings);
    // An empty or outside last page is ignored, so a stored path cannot take the reader out of the
    // publication.
    if (lastPage.empty() || LeadsOutOfPublication(lastPage)) return position;
    position.pagePath = std::move(lastPage);
    // A last page absent from the page list still opens, with page number 0.
    position.pageNumber = PageNumberOf(position.pagePath, pageList, settings).value_or(0);
    position.place = StoredPlace(publicationKey);
    return position;
}

// nullopt writes an empty string, which StoredPlace reads back as no place.
void StorePlaceOnPage(const std::string& publicationKey, std::optional<std::int32_t> place) {
    RegWriteString(publicationKey, kPlaceValue, place ? std::to_string(*place) : std::string(),
                   RegistryHive::LocalMachine);
}

}  // namespace folivra
