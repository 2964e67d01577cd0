// Feeds arbitrary bytes to the building of message texts: a bar list as a start or close message
// ("|" starts a new line) and any text as a message box shows it. The one-pass split must give
// exactly the fields of the bar-list rule (FieldAt, FieldCount) and grow linearly; a message box
// shows the text itself, or its beginning within the line and byte limits followed by "...".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "message_text.h"
#include "text_helpers.h"

namespace {

// The rule field by field asks for every field from the start, so it is compared on short texts.
constexpr std::size_t kLongestCompared = 512;

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

std::string FieldByField(std::string_view barList) {
    std::string text;
    const int count = folivra::FieldCount(barList, '|');
    for (int n = 1; n <= count + 1; ++n) text += folivra::FieldAt(barList, '|', n) + "\r\n";
    return text;
}

void CheckMessageText(std::string_view barList) {
    const std::string text = folivra::MessageText(barList);
    std::size_t bars = 0;
    for (char c : barList) bars += c == '|';
    const bool extraLine = bars > 0 && barList.back() != '|';
    Require(text.size() == barList.size() + bars + 2 + (extraLine ? 2 : 0));
    Require(text.ends_with("\r\n"));
    if (barList.size() <= kLongestCompared) Require(text == FieldByField(barList));
}

std::size_t LineEnds(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) count += c == '\n';
    return count;
}

void CheckMessageBoxText(std::string_view text) {
    const std::string shown = folivra::MessageBoxText(text);
    // Whole only within both limits (the last line allowed may end the text).
    const std::size_t lines = LineEnds(text);
    const bool whole = text.size() <= folivra::kMessageBoxMaxBytes &&
                       (lines < folivra::kMessageBoxMaxLines ||
                        (lines == folivra::kMessageBoxMaxLines && text.ends_with('\n')));
    if (whole) {
        Require(shown == text);
        return;
    }
    Require(shown.ends_with("..."));
    const std::string_view kept(shown.data(), shown.size() - 3);
    Require(kept.size() < text.size() && text.starts_with(kept));
    Require(kept.size() <= folivra::kMessageBoxMaxBytes);
    const std::size_t keptLines = LineEnds(kept);
    Require(keptLines <= folivra::kMessageBoxMaxLines);
    // Cut at a limit, not earlier: at the byte limit, or just after the last line allowed.
    Require(kept.size() == folivra::kMessageBoxMaxBytes ||
            (keptLines == folivra::kMessageBoxMaxLines && kept.ends_with('\n')));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckMessageText(text);
    CheckMessageBoxText(text);
    CheckMessageBoxText(folivra::MessageText(text));
    return 0;
}
