#include "value_conversion.h"

#include <array>
#include <cstdint>

#include "error.h"
#include "messages.h"
#include "text_helpers.h"

namespace folivra {
namespace {

struct NamedColor {
    std::string_view name;
    std::uint32_t reference;
};

constexpr std::uint32_t kSystem = 0x80000000u;

constexpr std::array<NamedColor, 49> kNamedColors{{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clScrollBar", kSystem + 0},
    {"clBackground", kSystem + 1},
    {"clActiveCaption", kSystem + 2},
    {"clInactiveCaption", kSystem + 3},
    {"clMenu", kSystem + 4},
    {"clWindow", kSystem + 5},
    {"clWindowFrame", kSystem + 6},
    {"clMenuText", kSystem + 7},
    {"clWindowText", kSystem + 8},
    {"clCaptionText", kSystem + 9},
    {"clActiveBorder", kSystem + 10},
    {"clInactiveBorder", kSystem + 11},
    {"clAppWorkSpace", kSystem + 12},
    {"clHighlight", kSystem + 13},
    {"clHighlightText", kSystem + 14},
    {"clBtnFace", kSystem + 15},
    {"clBtnShadow", kSystem + 16},
    {"clGrayText", kSystem + 17},
    {"clBtnText", kSystem + 18},
    {"clInactiveCaptionText", kSystem + 19},
    {"clBtnHighlight", kSystem + 20},
    {"cl3DDkShadow", kSystem + 21},
    {"cl3DLight", kSystem + 22},
    {"clInfoText", kSystem + 23},
    {"clInfoBk", kSystem + 24},
    {"clGradientActiveCaption", kSystem + 27},
    {"clGradientInactiveCaption", kSystem + 28},
    {"clNone", static_cast<std::uint32_t>(kColorNone)},
    {"clDefault", static_cast<std::uint32_t>(kColorDefault)},
}};

// Defaults for the system colours, by index, as 0x00RRGGBB (the classic blue desktop theme).
constexpr std::array<std::uint32_t, 31> kSystemColorRgb{{
    0xD4D0C8,  // 0 scroll bar
    0x004E98,  // 1 desktop
    0x0054E3,  // 2 active caption
    0x7A96DF,  // 3 inactive caption
    0xFFFFFF,  // 4 menu
    0xFFFFFF,  // 5 window
    0x000000,  // 6 window frame
    0x000000,  // 7 menu text
    0x000000,  // 8 window text
    0xFFFFFF,  // 9 caption text
    0xD4D0C8,  // 10 active border
    0xD4D0C8,  // 11 inactive border
    0x808080,  // 12 application work space
    0x316AC5,  // 13 highlight
    0xFFFFFF,  // 14 highlight text
    0xECE9D8,  // 15 button face
    0xACA899,  // 16 button shadow
    0xACA899,  // 17 grey text
    0x000000,  // 18 button text
    0xD8E4F8,  // 19 inactive caption text
    0xFFFFFF,  // 20 button highlight
    0x716F64,  // 21 3-D dark shadow
    0xF1EFE2,  // 22 3-D light
    0x000000,  // 23 tooltip text
    0xFFFFE1,  // 24 tooltip background
    0x000000,  // 25 (no colour)
    0x000080,  // 26 hot-tracked item
    0x3D95FF,  // 27 gradient of the active caption
    0x9DB9EB,  // 28 gradient of the inactive caption
    0x316AC5,  // 29 menu highlight
    0xECE9D8,  // 30 menu bar
}};

}  // namespace

std::int32_t SizeWidth(std::string_view text) {
    return StrToInt(FieldAt(text, 'x', 1));
}

std::int32_t SizeHeight(std::string_view text) {
    return StrToInt(FieldAt(text, 'x', 2));
}

SizeValue StrToSize(std::string_view text) {
    const std::int32_t width = SizeWidth(text);
    return SizeValue{width, SizeHeight(text)};
}

std::optional<std::int32_t> ColorFromIdentifier(std::string_view text) {
    const std::string lowered = LowerAscii(text);
    for (const NamedColor& color : kNamedColors) {
        if (LowerAscii(color.name) == lowered) return static_cast<std::int32_t>(color.reference);
    }
    return std::nullopt;
}

std::int32_t StrToColor(std::string_view text) {
    if (const auto color = ColorFromIdentifier(text)) return *color;
    return StrToInt(text);
}

std::int32_t ColorToRgb(std::int32_t color) {
    if (color == kColorNone || color == kColorDefault) return -1;
    const auto bits = static_cast<std::uint32_t>(color);
    if ((bits & kSystem) != 0) {
        const std::uint32_t index = bits & 0xFFu;
        return static_cast<std::int32_t>(index < kSystemColorRgb.size() ? kSystemColorRgb[index]
                                                                        : 0u);
    }
    const std::uint32_t red = bits & 0xFFu;
    const std::uint32_t green = (bits >> 8) & 0xFFu;
    const std::uint32_t blue = (bits >> 16) & 0xFFu;
    return static_cast<std::int32_t>((red << 16) | (green << 8) | blue);
}

}  // namespace folivra
