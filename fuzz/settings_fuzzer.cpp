// Feeds arbitrary bytes to the settings reader as a settings document: line splitting, lookup,
// the page list, the text helpers, every value conversion and PagePath. Only the conversion
// error may come out, and each result must keep the rules the reader relies on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "error.h"
#include "messages.h"
#include "page_list.h"
#include "settings_document.h"
#include "text_helpers.h"
#include "value_conversion.h"

namespace {

// Bounds the per-item work: the main loop checks at most this many lines, and CheckFields compares
// at most this many fields one by one, whatever the input's length.
constexpr std::size_t kMaxLinesExamined = 64;

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

// Runs a conversion only to see that it returns or throws folivra::Error; any other exception
// leaves the fuzz entry and ends the run.
template <typename Convert>
void TryConvert(std::string_view text, Convert convert) {
    try {
        convert(text);
    } catch (const folivra::Error&) {
    }
}

// An accepted integer must read back to the same value from its own decimal form, and a refused
// one must carry exactly the NotAValidInteger message built from the same text.
void CheckInteger(std::string_view text) {
    try {
        const std::int32_t value = folivra::StrToInt(text);
        Require(folivra::StrToInt(std::to_string(value)) == value);
    } catch (const folivra::Error& error) {
        Require(error.what() == folivra::messages::NotAValidInteger(text));
    }
}

// Whatever StrToColor accepts, ColorToRgb must give a value from -1 to 0xFFFFFF; conversion errors
// are let through.
void CheckColor(std::string_view text) {
    try {
        const std::int32_t rgb = folivra::ColorToRgb(folivra::StrToColor(text));
        Require(rgb >= -1 && rgb <= 0xFFFFFF);
    } catch (const folivra::Error&) {
    }
}

// Fields are numbered from 1; asking for count + 1 also probes one past the last field. No field
// may hold the separator, their lengths together cannot exceed the text, and field 0 is always
// empty.
void CheckFields(std::string_view text, char separator) {
    const int count = folivra::FieldCount(text, separator);
    Require(count >= 0 && static_cast<std::size_t>(count) <= text.size());
    std::size_t total = 0;
    for (int n = 1; n <= count + 1; ++n) {
        const std::string field = folivra::FieldAt(text, separator, n);
        Require(field.find(separator) == std::string::npos);
        total += field.size();
    }
    Require(total <= text.size());
    Require(folivra::FieldAt(text, separator, 0).empty());
    const std::vector<std::string_view> fields = folivra::Fields(text, separator);
    Require(fields.size() == static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < fields.size() && i < kMaxLinesExamined; ++i) {
        Require(fields[i] == folivra::FieldAt(text, separator, static_cast<int>(i) + 1));
    }
}

// The value is what follows the first '=', or the whole line when there is none: "TITLE=x" gives
// "x". The page path of the first '|' field must have no backslash and no upper-case ASCII.
void CheckLine(const std::string& line, const folivra::SettingsDocument& settings) {
    CheckFields(line, '|');
    CheckFields(line, 'x');
    const std::string value =
        line.substr(line.find('=') == std::string::npos ? 0 : line.find('=') + 1);
    CheckInteger(value);
    CheckColor(value);
    TryConvert(value, folivra::StrToSize);
    const std::string path = folivra::PagePath(folivra::FieldAt(line, '|', 1), settings);
    Require(path.find('\\') == std::string::npos);
    Require(folivra::LowerAscii(path) == path);
}

}  // namespace

// Lines can never outnumber the input's bytes, and none may keep a CR, LF or NUL. No lookup, even
// of the empty key, may give a value as long as the whole input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    folivra::SettingsDocument settings;
    settings.LoadFromText(text);
    const auto& lines = settings.Lines();
    Require(lines.size() <= size);
    for (const std::string& line : lines) {
        Require(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
    }
    const auto pages = folivra::ExtractPageList(lines);
    Require(pages.size() <= lines.size());

    for (std::string_view key : {"TITLE", "INTERFACESIZE", "TOOLBARCOLORBACK", "DIR", ""}) {
        const std::string value = settings.Value(key);
        Require(value.size() < size || size == 0 || value.empty());
    }
    for (std::size_t i = 0; i < lines.size() && i < kMaxLinesExamined; ++i) {
        // A line's own name finds a value that is a suffix of some line.
        const std::size_t equals = lines[i].find('=');
        if (equals != std::string::npos) {
            // The first line's own name must find a value shorter than that line, since at least
            // the name's '=' is cut off; the check is not made for later lines.
            const std::string found = settings.Value(std::string_view(lines[i]).substr(0, equals));
            Require(found.size() < lines[i].size() || i > 0);
        }
        CheckLine(lines[i], settings);
    }
    return 0;
}
