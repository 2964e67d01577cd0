#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text_rules.h"

namespace folivra {

inline constexpr std::string_view kPagesMarker = "##### PAGES #####";
inline constexpr std::string_view kEndMarker = "##### END #####";

// A settings text splits into lines by the rule of index texts (SplitLines, text_rules.h): CR,
// LF and CR LF each end one line (LF CR is two), a final line end adds no line, NUL ends the
// text, nothing is trimmed.

// The settings document: an ordered list of 8-bit lines, looked up by name at every use.
class SettingsDocument {
  public:
    SettingsDocument() = default;
    explicit SettingsDocument(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    // Loads the entry stored under the publication id (a missing entry leaves it empty);
    // container errors propagate, and so does DamagedEntry for a document that does not match the
    // publication's block hashes.
    void Load(const std::string& exePath, const std::string& publicationId);
    void LoadFromText(std::string_view text) { lines_ = SplitLines(text); }
    void Clear() { lines_.clear(); }

    // The value of the first line whose name (text before its first "=") equals key, ignoring
    // ASCII case; "" when there is none.
    std::string Value(std::string_view key) const;

    const std::vector<std::string>& Lines() const { return lines_; }

  private:
    std::vector<std::string> lines_;
};

// The page list section, lines [begin, end) of the document: the lines after the first PAGES
// marker (line 0 never examined) up to the first END marker after it; without a marker, from
// line 0 (begin is then 0).
struct PageSection {
    std::size_t begin = 0;
    std::size_t end = 0;
};
PageSection FindPageSection(const std::vector<std::string>& lines);
// The page list: the lines of that section.
std::vector<std::string> ExtractPageList(const std::vector<std::string>& lines);

}  // namespace folivra
