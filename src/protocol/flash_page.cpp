#include "flash_page.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <iterator>

#include "content_scheme.h"
#include "error.h"
#include "extract.h"
#include "messages.h"
#include "protocol.h"
#include "settings_document.h"
#include "temporary_file.h"
#include "text_helpers.h"

namespace folivra {
namespace {

constexpr std::string_view kMovieExtension = ".swf";
constexpr std::string_view kSourceAttribute = "src=";

bool MentionsMovie(const std::string& line) {
    return LowerAscii(line).find(kMovieExtension) != std::string::npos;
}

std::string JoinWithCrLf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::string ReadBack(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw Error(messages::CouldNotBeOpened(path));
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) throw Error(std::string(messages::kStreamReadError));
    return bytes;
}

// The rewritten page goes through a file in the temporary folder, which is deleted at once
// however the reading ends.
MemoryStream HoldPreparedPage(const std::string& folder, const std::string& name,
                              const std::vector<std::string>& lines) {
    const std::string path = WriteFileInFolder(folder, name, JoinWithCrLf(lines));
    try {
        MemoryStream page(ReadBack(path));
        RemoveFileQuietly(path);
        return page;
    } catch (...) {
        RemoveFileQuietly(path);
        throw;
    }
}

}  // namespace

int GetDocumentSource(ContentSchemeState& state, const std::optional<std::string>& documentUrl,
                      std::vector<std::string>& lines) {
    if (!documentUrl) return 1;
    const std::optional<std::string_view> path = ContentUrlPath(*documentUrl);
    if (!path) return 1;
    try {
        const std::string source =
            ContentResponse(state, ContentRequestFromPath(state, std::string(*path)), PreparedPageUse::Ignore);
        lines = SplitLines(source);
        return 0;
    } catch (const std::exception&) {
        return 1;
    }
}

std::string MovieReference(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        const std::string lowered = LowerAscii(line);
        const std::size_t source = lowered.find(kSourceAttribute);
        const std::size_t movie = lowered.find(kMovieExtension);
        if (source == std::string::npos || movie == std::string::npos) continue;
        const std::size_t from = source + kSourceAttribute.size();
        const std::size_t to = movie + kMovieExtension.size();
        std::string reference = to > from ? line.substr(from, to - from) : std::string();
        std::erase(reference, '"');
        return reference;
    }
    return {};
}

std::string FileNamePart(std::string_view text) {
    const std::size_t last = text.find_last_of("/\\:");
    return std::string(last == std::string_view::npos ? text : text.substr(last + 1));
}

void RewriteMovieLines(std::vector<std::string>& lines, const std::string& reference,
                       const std::string& replacement) {
    if (reference.empty()) return;
    for (std::string& line : lines) {
        if (!MentionsMovie(line)) continue;
        for (std::size_t at = line.find(reference); at != std::string::npos;
             at = line.find(reference, at + replacement.size())) {
            line.replace(at, reference.size(), replacement);
        }
    }
}

bool PrepareFlashPage(ContentSchemeState& state, IPageBrowser& browser) {
    state.MakeTempFolder();
    const std::string location = browser.LocationURL();
    // Requests are compared without their query, so the name is taken without it too.
    state.PreparedPageName = LowerAscii(FileNamePart(WithoutQuery(location)));

    std::vector<std::string> lines;
    std::optional<std::string> document;
    if (browser.HasDocument()) document = location;
    GetDocumentSource(state, document, lines);  // no source leaves the list empty
    if (std::none_of(lines.begin(), lines.end(), MentionsMovie)) return false;

    const std::string reference = MovieReference(lines);
    const std::string movieName = FileNamePart(reference);
    // Without a reference there is no movie file to name: the page is left as it is.
    if (movieName.empty()) return true;

    RewriteMovieLines(lines, reference, state.TempFolder + movieName);
    state.PreparedPage = HoldPreparedPage(state.TempFolder, state.PreparedPageName, lines);

    MemoryStream movie;
    ExtractEntry(state.ExePath, reference, movie);  // a movie missing from the store: empty file
    WriteFileInFolder(state.TempFolder, movieName, movie.Bytes());
    state.PreparedMovies.insert(movieName);

    browser.Navigate(ContentUrl(state.TempFolder) + state.PreparedPageName);
    return true;
}

bool IsUnderTempFolder(const ContentSchemeState& state, std::string_view url) {
    const std::optional<std::string_view> path = ContentUrlPath(url);
    return path && ContentRequestFromPath(state, std::string(*path)).underTempFolder;
}

}  // namespace folivra
