#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "text_rules.h"

namespace folivra {

// An integer value: optional leading blanks (spaces), an optional "+" or "-", then decimal
// digits, or hexadecimal digits after "$", "x", "X", "0x" or "0X"; nothing may follow the digits.
// Decimal must fit a signed 32-bit integer. Hexadecimal may use all 32 bits and is taken as the
// bit pattern (so 0x80000005 is a system colour reference); a sign in front of it negates that
// 32-bit value ("-$1F" is -31). Anything else throws
// Error("'<text>' is not a valid integer value") with the whole text.
// That is StrToInt, one rule for settings and index sizes alike (text_rules.h).

// A size value "<width>x<height>", split with FieldAt at the lower-case "x" only; each field is
// an integer (an upper-case "X" does not split, so '800X600' has no height and throws).
struct SizeValue {
    std::int32_t width = 0;
    std::int32_t height = 0;
};
SizeValue StrToSize(std::string_view text);
// The two fields one at a time, for a reader that uses the width before it converts the height.
std::int32_t SizeWidth(std::string_view text);
std::int32_t SizeHeight(std::string_view text);

// A colour identifier (any ASCII case, for example clBtnFace) or an integer colour reference
// 0x00BBGGRR; system colours are 0x80000000 + index. Throws the integer conversion error
// otherwise.
std::int32_t StrToColor(std::string_view text);

// The colour reference of a colour identifier, when the text is one (any ASCII case).
std::optional<std::int32_t> ColorFromIdentifier(std::string_view text);

// The colour reference turned into 0x00RRGGBB for painting. Plain references swap their blue
// and red bytes (the byte above them is ignored); system colours give fixed defaults of the
// classic blue desktop theme (black for an index without a colour); clNone and clDefault give
// -1, meaning "leave the widget's own colour".
std::int32_t ColorToRgb(std::int32_t color);

inline constexpr std::int32_t kColorNone = 0x1FFFFFFF;
inline constexpr std::int32_t kColorDefault = 0x20000000;

}  // namespace folivra
