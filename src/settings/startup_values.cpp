#include "startup_values.h"

#include "text_helpers.h"
#include "value_conversion.h"

namespace folivra {
namespace {

constexpr int kButtons = 12;

std::string ButtonKey(int n) {
    return "BUTTON" + std::to_string(n);
}

}  // namespace

std::string ButtonField(const SettingsDocument& settings, int button, int field) {
    return FieldAt(settings.Value(ButtonKey(button)), '|', field);
}

std::vector<StartUpValue> StartUpValues(const SettingsDocument& settings) {
    using K = StartUpValueKind;
    const auto whole = [&settings](K kind, const char* key) {
        return StartUpValue{kind, key, key, settings.Value(key)};
    };
    std::vector<StartUpValue> values = {
        whole(K::WindowSize, "INTERFACESIZE"),
        whole(K::Border, "INTERFACEBORDER"),
        whole(K::ToolbarColour, "TOOLBARCOLORBACK"),
        whole(K::Placement, "TOOLBARPLACEMENT"),
    };
    const bool icons = IsTrue(FieldAt(settings.Value("TOOLBARVISIBLE"), '|', 2));
    for (int n = 1; n <= kButtons; ++n) {
        const std::string key = ButtonKey(n);
        if (icons) {
            values.push_back(
                {K::ButtonIcon, key, key + " field 2 (icon)", ButtonField(settings, n, 2), n});
        }
        values.push_back(
            {K::ButtonCommand, key, key + " field 3 (command)", ButtonField(settings, n, 3), n});
        if (n == 1) {
            values.push_back(whole(K::ButtonSize, "TOOLBARSIZE"));
            values.push_back(whole(K::TextColour, "TOOLBARCOLORTEXT"));
        }
    }
    values.push_back(whole(K::BannerColour, "BANNERSCOLOR"));
    return values;
}

void ConvertStartUpValue(const StartUpValue& value) {
    switch (value.kind) {
        case StartUpValueKind::WindowSize:
        case StartUpValueKind::ButtonSize:
            StrToSize(value.text);
            return;
        case StartUpValueKind::Border:
        case StartUpValueKind::Placement:
        case StartUpValueKind::ButtonIcon:
        case StartUpValueKind::ButtonCommand:
            StrToInt(value.text);
            return;
        case StartUpValueKind::ToolbarColour:
        case StartUpValueKind::TextColour:
        case StartUpValueKind::BannerColour:
            StrToColor(value.text);
            return;
    }
}

}  // namespace folivra
