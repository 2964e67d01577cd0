#include "settings_document.h"

#include "extract.h"
#include "memory_stream.h"
#include "text_rules.h"

namespace folivra {
void SettingsDocument::Load(const std::string& exePath, const std::string& publicationId) {
    MemoryStream stream;
    ExtractEntry(exePath, publicationId, stream);  // a missing entry leaves the stream empty
    stream.Seek(0);
    lines_ = SplitLines(stream.Bytes());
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
