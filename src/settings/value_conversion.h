#pragma once

#include <cstdint>
#include <string_view>

namespace folivra {

// Optional leading blanks, optional sign, decimal digits, or hexadecimal digits after "$", "x",
// "X", "0x" or "0X"; nothing after the digits; a 32-bit value (hexadecimal may use all 32 bits,
// so 0x80000005 converts). Anything else throws Error("'<text>' is not a valid integer value").
std::int32_t StrToInt(std::string_view text);

// A size value "<width>x<height>", split at the lower-case "x".
struct SizeValue {
    std::int32_t width = 0;
    std::int32_t height = 0;
};
SizeValue StrToSize(std::string_view text);

// A colour identifier (any ASCII case) or an integer colour reference 0x00BBGGRR; system colours
// are 0x80000000 + index. Throws the integer conversion error otherwise.
std::int32_t StrToColor(std::string_view text);

// The colour reference turned into RGB for painting: system colours map to fixed defaults;
// clNone and clDefault give nullopt-like -1.
std::int32_t ColorToRgb(std::int32_t color);

}  // namespace folivra
