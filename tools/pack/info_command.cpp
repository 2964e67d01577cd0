/*
 * Prints a publication's identity and the settings that shape its reader window as aligned "Name:
 * value" rows. CommandInfo loads the settings of the one named publication and builds each row
 * from a setting value through small formatters. Border, placement and size go through Described,
 * which shows a value that fails to convert as the raw text marked invalid instead of stopping the
 * listing. Switches and Skin read "|"-separated fields and file paths out of single settings.
 */
#include <iomanip>
#include <iostream>

#include "arguments.h"
#include "code_page.h"
#include "command_table.h"
#include "commands.h"
#include "error.h"
#include "settings_source.h"
#include "text_helpers.h"
#include "value_conversion.h"

namespace folivra::pack {
namespace {

std::string YesNo(bool on) {
    return on ? "yes" : "no";
}

// The value as the reader converts it, or the raw text marked as invalid.
template <typename Convert, typename Describe>
std::string Described(const std::string& text, Convert convert, Describe describe) {
    try {
        return describe(convert(text));
    } catch (const Error&) {
        // A failed conversion is caught here, so one bad setting shows up in its row and the other
        // rows still print.
        return "'" + text + "' (not valid: start-up stops here)";
    }
}

std::string Border(std::int32_t border) {
    static const char* const kNames[] = {"none", "fixed", "sizeable"};
    // Codes 0 to 2 have names and any other number falls to the last label, so 3 gives "3
    // (sizeable dialog frame)".
    const std::string name = border >= 0 && border <= 2 ? kNames[border] : "sizeable dialog frame";
    return std::to_string(border) + " (" + name + ")";
}

std::string Placement(std::int32_t placement) {
    static const char* const kEdges[] = {"top", "bottom", "left", "right"};
    // An out-of-range code is shown as "top", so 7 gives "7 (top)".
    return std::to_string(placement) + " (" +
           (placement >= 0 && placement <= 3 ? kEdges[placement] : "top") + ")";
}

std::string Size(const SizeValue& size) {
    return std::to_string(size.width) + " x " + std::to_string(size.height);
}

// The names of the switches that are on, from field firstField of the bar list on.
std::string Switches(const std::string& bars, int firstField,
                     const std::vector<std::string>& names) {
    std::string shown;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // names[i] is matched to field firstField + i, so with firstField 1 the window buttons
        // read fields 1, 2 and 3 for close, maximise and minimise.
        if (!IsTrue(FieldAt(bars, '|', firstField + static_cast<int>(i)))) continue;
        shown += (shown.empty() ? "" : ", ") + names[i];
    }
    return shown.empty() ? "none" : shown;
}

std::string Skin(const SettingsDocument& settings) {
    const std::string theme = settings.Value("INTERFACETHEME");
    // The theme path is only shown when the skin switch is on and a theme is set.
    if (!IsTrue(settings.Value("INTERFACESKIN")) || theme.empty()) return "built-in theme";
    // The name after the last backslash or colon is kept, so "C:\skins\blue.skn" gives "blue.skn".
    const std::size_t cut = theme.find_last_of("\\:");
    return cut == std::string::npos ? theme : theme.substr(cut + 1);
}

}  // namespace

// The publication's identity and the settings that shape its window.
int CommandInfo(const std::vector<std::string>& args) {
    return Guarded("info", [&] {
        const Arguments parsed = ParseArguments(args, {}, 1, 1);
        const SettingsSource source = LoadSettingsSource(parsed.positional[0]);
        const SettingsDocument& s = source.settings;
        const auto value = [&](const char* key) { return s.Value(key); };
        const std::string toolbar = value("TOOLBARVISIBLE");
        // The array fixes the printing order, and every value is computed before any row is
        // written.
        const std::pair<const char*, std::string> rows[] = {
            {"Publication id", source.id.empty() ? "(none yet)" : source.id},
            {"Title", value("TITLE")},
            {"Version", value("VERSION")},
            {"Start page", value("STARTPAGE")},
            {"Pages", std::to_string(ExtractPageList(s.Lines()).size())},
            {"Window size", Described(value("INTERFACESIZE"), StrToSize, Size)},
            {"Border", Described(value("INTERFACEBORDER"), StrToInt, Border)},
            {"Window buttons",
             Switches(value("INTERFACEBUTTONS"), 1, {"close", "maximise", "minimise"})},
            {"Maximised", YesNo(IsTrue(value("INTERFACEMAXIMIZED")))},
            {"On top", YesNo(IsTrue(value("ONSTARTONTOP")))},
            {"Skin", Skin(s)},
            {"Toolbar", IsTrue(FieldAt(toolbar, '|', 1)) ? "shown" : "hidden"},
            {"Buttons show", Switches(toolbar, 2, {"icons", "captions"})},
            {"Toolbar placement", Described(value("TOOLBARPLACEMENT"), StrToInt, Placement)},
            {"Button size", Described(value("TOOLBARSIZE"), StrToSize, Size)},
            {"Banner", IsTrue(value("BANNERSVISIBLE")) ? value("BANNERSSELECTED") : "hidden"},
        };
        for (const auto& [name, text] : rows) {
            // The names are left-aligned in 19 columns; the longest, "Toolbar placement:", is 18
            // characters, so every value starts in the same column.
            std::cout << std::left << std::setw(19) << (std::string(name) + ":") << AnsiToUtf8(text)
                      << '\n';
        }
        return 0;
    });
}

}  // namespace folivra::pack
