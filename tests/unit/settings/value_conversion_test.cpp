/*
 * Checks the conversions from settings text to sizes and colours, and from colour numbers to RGB,
 * against fixed tables. A failed conversion must throw Error with the integer message.
 * ExpectNotAnInteger matches that message word for word, with the piece of text the converter
 * failed on.
 */
#include "value_conversion.h"

#include <gtest/gtest.h>

#include "error.h"

namespace folivra {
namespace {

// Expects the conversion error that names the whole text.
template <typename Convert>
void ExpectNotAnInteger(Convert convert, std::string_view text, std::string_view named) {
    // The call must throw, so returning normally counts as a failure. The message is compared
    // exactly, so named has to be the piece the converter actually tried, which is not always the
    // whole text.
    try {
        convert(text);
        ADD_FAILURE() << "'" << text << "' converted";
    } catch (const Error& error) {
        EXPECT_EQ(error.what(), "'" + std::string(named) + "' is not a valid integer value");
    }
}

TEST(StrToSize, SplitsAtLowerCaseX) {
    // Width and height are fields 1 and 2, split only at a lower case 'x'. A third field, as in
    // "48x40x7", is ignored.
    EXPECT_EQ(StrToSize("800x600").width, 800);
    EXPECT_EQ(StrToSize("800x600").height, 600);
    EXPECT_EQ(StrToSize("48x40x7").height, 40);
    // Each field is converted by itself, so the error names the field, not the whole value.
    ExpectNotAnInteger(StrToSize, "800X600", "800X600");
    // "800x" fails on its empty second field, so the error names ''.
    ExpectNotAnInteger(StrToSize, "800x", "");
    ExpectNotAnInteger(StrToSize, "", "");
    // Spaces are not trimmed, so field 1 fails first and the error names "800 ".
    ExpectNotAnInteger(StrToSize, "800 x 600", "800 ");
}

TEST(StrToColor, AcceptsIdentifiersInAnyCaseAndIntegers) {
    // Colour identifiers match in any case. Numbers may carry a '$' or '0x' prefix or be plain
    // decimal, and each form gives the same value, as "$00C08000", "12615680" and "0x00C08000"
    // show.
    const std::pair<std::string_view, std::uint32_t> cases[] = {
        {"clBtnFace", 0x8000000Fu},
        {"CLBTNFACE", 0x8000000Fu},
        {"clbtnface", 0x8000000Fu},
        {"$00C08000", 0x00C08000u},
        {"12615680", 0x00C08000u},
        {"0x00C08000", 0x00C08000u},
        {"clBlack", 0x000000u},
        {"clRed", 0x0000FFu},
        {"clSkyBlue", 0xF0CAA6u},
        {"clMedGray", 0xA4A0A0u},
        {"clScrollBar", 0x80000000u},
        {"cl3DDkShadow", 0x80000015u},
        {"clInfoBk", 0x80000018u},
        {"clGradientActiveCaption", 0x8000001Bu},
        {"clGradientInactiveCaption", 0x8000001Cu},
        {"clNone", 0x1FFFFFFFu},
        {"clDefault", 0x20000000u},
        {"0x80000005", 0x80000005u},
    };
    for (const auto& [text, color] : cases) {
        EXPECT_EQ(static_cast<std::uint32_t>(StrToColor(text)), color) << text;
    }
}

TEST(StrToColor, RejectsOtherWordsWithTheIntegerError) {
    // Unknown names, names with a space, a bare "cl" and empty text fall through to integer
    // parsing and fail there. So the error names the whole text.
    for (std::string_view text : {"blue", "clBtnFace ", " clBtnFace", "cl", "clHotLight", ""}) {
        ExpectNotAnInteger(StrToColor, text, text);
    }
}

TEST(ColorToRgb, SwapsPlainColoursAndMapsSystemColours) {
    // Plain colours have their low and high bytes swapped, e.g. 0x00C08000 becomes 0x0080C0, and
    // the top byte is dropped. System colours map to fixed RGB values, an index with no colour
    // gives 0, and kColorNone and kColorDefault give -1.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {0x0000FF, 0xFF0000},  // clRed
        {0xFF0000, 0x0000FF},  // clBlue
        {0x00C08000, 0x0080C0},
        {0x02123456, 0x563412},  // the byte above the colour is ignored
        {StrToColor("clBtnFace"), 0xECE9D8},
        {StrToColor("clWindow"), 0xFFFFFF},
        {StrToColor("clWindowText"), 0x000000},
        {static_cast<std::int32_t>(0x800000FFu), 0x000000},  // index without a colour
        {kColorNone, -1},
        {kColorDefault, -1},
    };
    for (const auto& [color, rgb] : cases) EXPECT_EQ(ColorToRgb(color), rgb) << std::hex << color;
}

}  // namespace
}  // namespace folivra
