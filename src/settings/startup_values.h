#pragma once

#include <string>
#include <vector>

#include "settings_document.h"

namespace folivra {

// The values that window creation converts, one rule for the reader and for
// `folivra-pack check`: the reader converts each at its own step with ConvertStartUpValue's
// conversions, and check walks the same list, so the two never disagree on which values must
// convert or on the error that stops the start-up first.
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

// In the order window creation converts them. TOOLBARSIZE and TOOLBARCOLORTEXT are converted for
// every button but listed once, after the first button's fields, where they can first fail.
std::vector<StartUpValue> StartUpValues(const SettingsDocument& settings);

// The text of a BUTTON value's field: shown (1), icon (2), command (3), caption (4).
std::string ButtonField(const SettingsDocument& settings, int button, int field);

// Converts the value as start-up does (StrToSize, StrToInt or StrToColor); throws the
// conversion error.
void ConvertStartUpValue(const StartUpValue& value);

}  // namespace folivra
