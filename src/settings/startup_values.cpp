/*
 * Builds the list of settings values that window creation converts and converts one of them by the
 * rule of its kind. ReadStartUpValue takes either a whole value under the key that KeyOf gives, or
 * field 2 or 3 of a '|'-separated BUTTON value, and pairs that text with a report name.
 * StartUpValues calls it in start-up order and adds icon fields only when the toolbar shows icons.
 * ConvertStartUpValue then sends sizes to StrToSize and every other kind to StrToColor or
 * StrToInt, throwing the conversion error.
 */
#include "startup_values.h"

#include "text_helpers.h"
#include "toolbar_format.h"

namespace folivra {
namespace {

// For n = 3 this gives "BUTTON3".
std::string ButtonKey(int n) {
    return "BUTTON" + std::to_string(n);
}

// The two BUTTON kinds have no key of their own and fall through to the empty key, so
// ReadStartUpValue handles them before it calls KeyOf.
const char* KeyOf(StartUpValueKind kind) {
    switch (kind) {
        case StartUpValueKind::WindowSize:
            return "INTERFACESIZE";
        case StartUpValueKind::Border:
            return "INTERFACEBORDER";
        case StartUpValueKind::ToolbarColour:
            return "TOOLBARCOLORBACK";
        case StartUpValueKind::Placement:
            return "TOOLBARPLACEMENT";
        case StartUpValueKind::ButtonSize:
            return "TOOLBARSIZE";
        case StartUpValueKind::TextColour:
            return "TOOLBARCOLORTEXT";
        case StartUpValueKind::BannerColour:
            return "BANNERSCOLOR";
        case StartUpValueKind::ButtonIcon:
        case StartUpValueKind::ButtonCommand:
            break;
    }
    return "";
}

bool IsSize(StartUpValueKind kind) {
    return kind == StartUpValueKind::WindowSize || kind == StartUpValueKind::ButtonSize;
}

bool IsColour(StartUpValueKind kind) {
    return kind == StartUpValueKind::ToolbarColour || kind == StartUpValueKind::TextColour ||
           kind == StartUpValueKind::BannerColour;
}

}  // namespace

// Only field 2 of TOOLBARVISIBLE is tested, so a value without a second field gives "" and so
// false.
bool ToolbarIconsShown(const SettingsDocument& settings) {
    return IsTrue(FieldAt(settings.Value("TOOLBARVISIBLE"), '|', 2));
}

std::string ButtonField(const SettingsDocument& settings, int button, int field) {
    return FieldAt(settings.Value(ButtonKey(button)), '|', field);
}

StartUpValue ReadStartUpValue(const SettingsDocument& settings, StartUpValueKind kind, int button) {
    switch (kind) {
        case StartUpValueKind::ButtonIcon:
            // The report name spells out the field, so button 3's icon reads "BUTTON3 field 2
            // (icon)".
            return {kind, ButtonKey(button), ButtonKey(button) + " field 2 (icon)",
                    ButtonField(settings, button, 2), button};
        case StartUpValueKind::ButtonCommand:
            return {kind, ButtonKey(button), ButtonKey(button) + " field 3 (command)",
                    ButtonField(settings, button, 3), button};
        default:
            // Every other kind is a whole value: its key is also its report name, and button stays
            // 0.
            return {kind, KeyOf(kind), KeyOf(kind), settings.Value(KeyOf(kind))};
    }
}

std::vector<StartUpValue> StartUpValues(const SettingsDocument& settings) {
    using K = StartUpValueKind;
    // button defaults to 0, so the non-BUTTON kinds read with one argument.
    const auto read = [&settings](K kind, int button = 0) {
        return ReadStartUpValue(settings, kind, button);
    };
    std::vector<StartUpValue> values = {read(K::WindowSize), read(K::Border),
                                        read(K::ToolbarColour), read(K::Placement)};
    const bool icons = ToolbarIconsShown(settings);
    // Each button adds its icon when icons are shown and then its command, and the two toolbar
    // values go in once, after button 1. That gives 4 + 24 + 2 + 1 = 31 values with icons and 19
    // without.
    for (int n = 1; n <= kButtonCount; ++n) {
        if (icons) values.push_back(read(K::ButtonIcon, n));
        values.push_back(read(K::ButtonCommand, n));
        if (n == 1) {
            values.push_back(read(K::ButtonSize));
            values.push_back(read(K::TextColour));
        }
    }
    values.push_back(read(K::BannerColour));
    return values;
}

SizeValue StartUpSize(const StartUpValue& value) {
    return StrToSize(value.text);
}

std::int32_t StartUpNumber(const StartUpValue& value) {
    // Colours try a named identifier first and then the integer rule, while Border, Placement and
    // the BUTTON fields take the integer rule alone.
    return IsColour(value.kind) ? StrToColor(value.text) : StrToInt(value.text);
}

void ConvertStartUpValue(const StartUpValue& value) {
    if (IsSize(value.kind)) {
        // The results are dropped, because only whether a conversion throws matters here.
        StartUpSize(value);
    } else {
        StartUpNumber(value);
    }
}

}  // namespace folivra
