#include "flash_page.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "code_page.h"
#include "container_file.h"
#include "content_scheme.h"
#include "error.h"
#include "extract.h"
#include "file_index.h"
#include "messages.h"
#include "protocol.h"
#include "settings_document.h"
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
MemoryStream HoldPreparedPage(ContentSchemeState& state, const std::vector<std::string>& lines) {
    const std::string& name = state.PreparedPageName;
    const std::string path = state.WriteTempFile(name, JoinWithCrLf(lines));
    try {
        MemoryStream page(ReadBack(path));
        state.RemoveTempFile(name);
        return page;
    } catch (...) {
        state.RemoveTempFile(name);
        throw;
    }
}

// The name of the copy of the movie whose lookup key is given: the name of the copy already made
// for that key, or the key's file name, numbered when another movie holds that name ("intro.swf",
// "intro-2.swf", ...). So every spelling of one movie shares one copy and two movies never share
// one.
std::string MovieCopyName(const ContentSchemeState& state, const std::string& key) {
    for (const auto& [name, copy] : state.PreparedMovies) {
        if (copy.key == key) return name;
    }
    const std::string base = FileNamePart(key);
    const std::size_t dot = base.rfind('.');
    const std::size_t cut = dot == std::string::npos || dot == 0 ? base.size() : dot;
    std::string name = base;
    for (int n = 2; state.TempFiles.contains(name) || state.PreparedMovies.contains(name); ++n) {
        name = base.substr(0, cut) + "-" + std::to_string(n) + base.substr(cut);
    }
    return name;
}

// Writes the movie of the reference to the copy name, unless that copy holds it already (the same
// store entry, and the file still there whole); the copy's size is checked against the limit
// before the movie is read. A movie missing from the store gives an empty file.
void CopyMovie(ContentSchemeState& state, const std::string& reference, const std::string& name) {
    const std::shared_ptr<const ContainerFile> container = OpenContainer(state.ExePath);
    const std::optional<IndexEntry> entry = container->Find(reference);
    const MovieCopy copy{LookupKey("", reference), entry ? entry->position : -1,
                         entry ? entry->size : 0};
    const auto held = state.PreparedMovies.find(name);
    std::error_code error;
    if (held != state.PreparedMovies.end() && held->second == copy &&
        std::filesystem::file_size(FileSystemPath(state.TempFolder + name), error) ==
            static_cast<std::uintmax_t>(copy.size) &&
        !error) {
        return;
    }
    state.CheckTempFileFits(name, static_cast<std::uint64_t>(copy.size));
    MemoryStream movie;
    if (entry) ExtractEntry(*container, reference, movie);
    state.WriteTempFile(name, movie.Bytes());
    state.PreparedMovies[name] = copy;
}

}  // namespace

int GetDocumentSource(ContentSchemeState& state, const std::optional<std::string>& documentUrl,
                      std::vector<std::string>& lines) {
    if (!documentUrl) return 1;
    const std::optional<std::string_view> path = ContentUrlPath(*documentUrl);
    if (!path) return 1;
    try {
        const std::string source = ContentResponse(
            state, ContentRequestFromPath(state, std::string(*path)), PreparedPageUse::Ignore);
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
    const std::string location = browser.LocationURL();
    // Requests are compared without their query, so the name is taken without it too.
    state.PreparedPageName = LowerAscii(FileNamePart(WithoutQuery(location)));

    std::vector<std::string> lines;
    std::optional<std::string> document;
    if (browser.HasDocument()) document = location;
    GetDocumentSource(state, document, lines);  // no source leaves the list empty
    if (std::none_of(lines.begin(), lines.end(), MentionsMovie)) return false;

    const std::string reference = MovieReference(lines);
    // Without a reference there is no movie file to name: the page is left as it is.
    if (FileNamePart(reference).empty()) return true;

    state.MakeTempFolder();  // only now: a page without a movie never needs the folder
    const std::string copyName = MovieCopyName(state, LookupKey("", reference));
    RewriteMovieLines(lines, reference, state.TempFolder + copyName);
    state.PreparedPage = HoldPreparedPage(state, lines);
    CopyMovie(state, reference, copyName);

    browser.Navigate(ContentUrl(state.TempFolder) + state.PreparedPageName);
    return true;
}

bool IsUnderTempFolder(const ContentSchemeState& state, std::string_view url) {
    const std::optional<std::string_view> path = ContentUrlPath(url);
    return path && ContentRequestFromPath(state, std::string(*path)).underTempFolder;
}

}  // namespace folivra
