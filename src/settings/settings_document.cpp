#include "settings_document.h"

#include "extract.h"
#include "memory_stream.h"

namespace folivra {
namespace {

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> SplitDocumentLines(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
}

void SettingsDocument::Load(const std::string& exePath, const std::string& publicationId) {
    MemoryStream stream;
    ExtractEntry(exePath, publicationId, stream);  // a missing entry leaves the stream empty
    stream.Seek(0);
    lines_ = SplitDocumentLines(stream.Bytes());
}

std::string SettingsDocument::Value(std::string_view key) const {
    for (const std::string& line : lines_) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        if (EqualsIgnoringAsciiCase(std::string_view(line).substr(0, equals), key)) {
            return line.substr(equals + 1);
        }
    }
    return {};
}

std::vector<std::string> ExtractPageList(const std::vector<std::string>& lines) {
    std::size_t start = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i] == kPagesMarker) {
            start = i + 1;
            break;
        }
    }
    std::vector<std::string> pages;
    for (std::size_t i = start; i < lines.size() && lines[i] != kEndMarker; ++i) {
        pages.push_back(lines[i]);
    }
    return pages;
}

}  // namespace folivra
