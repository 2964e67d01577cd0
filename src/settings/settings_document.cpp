#include "settings_document.h"

#include "container_file.h"
#include "extract.h"
#include "memory_stream.h"
#include "text_rules.h"

namespace folivra {
// A damaged document stops the start with DamagedEntry rather than reading as a missing one: it
// may hold the exit password and the protection options, which must not silently go.
void SettingsDocument::Load(const std::string& exePath, const std::string& publicationId) {
    const std::shared_ptr<const ContainerFile> container = OpenContainer(exePath);
    if (const auto entry = container->Find(publicationId)) container->CheckBlocks(*entry);
    MemoryStream stream;
    ExtractEntry(*container, publicationId, stream);  // a missing entry leaves the stream empty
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

PageSection FindPageSection(const std::vector<std::string>& lines) {
    PageSection section;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i] == kPagesMarker) {
            section.begin = i + 1;
            break;
        }
    }
    section.end = section.begin;
    while (section.end < lines.size() && lines[section.end] != kEndMarker) ++section.end;
    return section;
}

std::vector<std::string> ExtractPageList(const std::vector<std::string>& lines) {
    const PageSection section = FindPageSection(lines);
    return {lines.begin() + static_cast<std::ptrdiff_t>(section.begin),
            lines.begin() + static_cast<std::ptrdiff_t>(section.end)};
}

}  // namespace folivra
