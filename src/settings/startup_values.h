#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings_document.h"
#include "value_conversion.h"

namespace folivra {

// The values that window creation converts, one rule for the reader and for
// `folivra-pack check`: the reader reads and converts each at its own step with the functions
// below, and check walks the same list through the same functions, so the two never disagree on
// which values must convert, on what they give, or on the error that stops the start-up first.
enum class StartUpValueKind {
    WindowSize,     // INTERFACESIZE, a size value
    Border,         // INTERFACEBORDER, an integer
    ToolbarColour,  // TOOLBARCOLORBACK
    Placement,      // TOOLBARPLACEMENT, an integer
    ButtonIcon,     // field 2 of a BUTTON value, only while icons are shown
    ButtonCommand,  // field 3 of a BUTTON value
    ButtonSize,     // TOOLBARSIZE, a size value
    TextColour,     // TOOLBARCOLORTEXT
    BannerColour,   // BANNERSCOLOR, converted even while the banner is hidden
};

struct StartUpValue {
    StartUpValueKind kind;
    std::string key;    // the settings key: "TOOLBARSIZE", "BUTTON3"
    std::string where;  // how a report names it: "TOOLBARSIZE", "BUTTON3 field 2 (icon)"
    std::string text;   // the text converted
    int button = 0;     // 1 to 12 for the BUTTON values
};

// The value of that kind in the document; button (1 to 12) for the BUTTON fields.
StartUpValue ReadStartUpValue(const SettingsDocument& settings, StartUpValueKind kind,
                              int button = 0);

// In the order window creation converts them. TOOLBARSIZE and TOOLBARCOLORTEXT are converted for
// every button but listed once, after the first button's fields, where they can first fail.
std::vector<StartUpValue> StartUpValues(const SettingsDocument& settings);

// Whether the buttons show icons (TOOLBARVISIBLE field 2), which makes their icon fields
// start-up values.
bool ToolbarIconsShown(const SettingsDocument& settings);

// The text of a BUTTON value's field: shown (1), icon (2), command (3), caption (4).
std::string ButtonField(const SettingsDocument& settings, int button, int field);

// The conversions: a size value (WindowSize, ButtonSize), and a number for every other kind
// (StrToInt, or StrToColor for the colours). Each throws the conversion error.
SizeValue StartUpSize(const StartUpValue& value);
std::int32_t StartUpNumber(const StartUpValue& value);
// Converts the value by its kind as start-up does, throwing the conversion error.
void ConvertStartUpValue(const StartUpValue& value);

}  // namespace folivra
