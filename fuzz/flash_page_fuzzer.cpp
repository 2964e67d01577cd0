// Feeds arbitrary bytes to the Flash page preparation's text rules as a page source, the last
// line standing for the page's URL: finding the movie reference, naming the movie file and the
// prepared page, and rewriting the lines. Nothing may throw; the movie's file name is a single
// file name, and the page's holds no separator.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "flash_page.h"
#include "settings_document.h"
#include "text_helpers.h"

namespace {

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

bool HasNoSeparator(const std::string& name) {
    return name.find_first_of("/\\:") == std::string::npos;
}

bool IsSingleFileName(const std::string& name) {
    return name != "." && name != ".." && HasNoSeparator(name);
}

bool MentionsMovie(const std::string& line) {
    return folivra::LowerAscii(line).find(".swf") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines = folivra::SplitLines(text);
    const std::string url = lines.empty() ? std::string() : lines.back();

    const std::string pageName = folivra::LowerAscii(folivra::FileNamePart(url));
    // "." and ".." can come out of a URL; writing the page under them is refused.
    Require(HasNoSeparator(pageName));

    const std::string reference = folivra::MovieReference(lines);
    Require(reference.find('"') == std::string::npos);
    const std::string movieName = folivra::FileNamePart(reference);
    Require(IsSingleFileName(movieName));
    if (!movieName.empty()) {
        Require(folivra::LowerAscii(movieName).ends_with(".swf"));
    }

    const std::vector<std::string> before = lines;
    folivra::RewriteMovieLines(lines, reference, "/tmp/folivra/" + movieName);
    Require(lines.size() == before.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!MentionsMovie(before[i]) || reference.empty()) Require(lines[i] == before[i]);
    }
    return 0;
}
