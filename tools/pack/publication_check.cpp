/*
 * Checks a publication's settings document the way the reader and its start-up read it, and
 * collects errors and warnings as findings instead of stopping at the first problem. CheckSettings
 * builds one Checker, whose constructor finds the page list section once. Run then calls the
 * checks in a fixed order: key lines, start-up conversions, start page, skin, banner and page
 * list, so findings come out in that order. Every check reads the shared lines and settings, asks
 * the store query whether a path is packed, and appends to one findings list that Run moves out.
 * HasErrors and FormatFinding work on that list afterwards.
 */
#include "publication_check.h"

#include <algorithm>
#include <optional>

#include "banner_picture.h"
#include "error.h"
#include "messages.h"
#include "page_list.h"
#include "startup_values.h"
#include "text_helpers.h"
#include "value_conversion.h"

namespace folivra::pack {
namespace {

// Compared against the upper-cased name before '=', so these must stay upper case; BUTTON1 to
// BUTTON12 are not listed here but are matched in IsKnownKey.
constexpr std::string_view kKnownKeys[] = {
    "TITLE",
    "VERSION",
    "DESCRIPTION",
    "WEB",
    "AUTHOR",
    "EMAIL",
    "CUSTOMINFORMATIONSHOW",
    "CUSTOMINFORMATION",
    "STARTPAGE",
    "ONSTARTLASTPAGE",
    "DIR",
    "INTERFACESIZE",
    "INTERFACEBORDER",
    "INTERFACEBUTTONS",
    "INTERFACEMAXIMIZED",
    "INTERFACESKIN",
    "INTERFACETHEME",
    "ONSTARTONTOP",
    "ONSTARTMESSAGESHOW",
    "ONSTARTMESSAGE",
    "TOOLBARVISIBLE",
    "TOOLBARPLACEMENT",
    "TOOLBARSIZE",
    "TOOLBARCOLORBACK",
    "TOOLBARCOLORTEXT",
    "BANNERSVISIBLE",
    "BANNERSCOLOR",
    "BANNERSTEXT",
    "BANNERSSELECTED",
    "BANNERSLINK",
    "ONCLOSEESC",
    "ONCLOSEMESSAGESHOW",
    "ONCLOSEMESSAGE",
    "ONCLOSEPASSWORDSHOW",
    "ONCLOSEPASSWORD",
    "SECURITYMOUSE",
    "SECURITYCUT",
};
// Buttons are numbered 1 to kButtons, so BUTTON1 to BUTTON12 are keys and BUTTON13 is not.
constexpr int kButtons = 12;
// Highest icon number: icons run from 0 to this, and -1 means no icon.
constexpr int kLastIcon = 88;

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}
std::string LineName(std::size_t index) {
    return "line " + std::to_string(index + 1);
}
std::string ButtonKey(int n) {
    return "BUTTON" + std::to_string(n);
}

// Upper-cases only ASCII a to z and leaves every other byte alone, so code-page letters in a name
// are not folded.
std::string UpperAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

// Case-insensitive, so 'button3' and 'Title' are known. Blanks are not trimmed here, so ' TITLE'
// is unknown.
bool IsKnownKey(std::string_view name) {
    const std::string key = UpperAscii(name);
    for (int n = 1; n <= kButtons; ++n) {
        if (key == ButtonKey(n)) return true;
    }
    return std::find(std::begin(kKnownKeys), std::end(kKnownKeys), key) != std::end(kKnownKeys);
}

// Trims only spaces and tabs at both ends: ' \tTITLE ' gives 'TITLE', and an all-blank text gives
// an empty view.
std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Button command codes run from 0 to 14, with code 8 excepted.
bool IsCommandCode(std::int32_t code) {
    return code >= 0 && code <= 14 && code != 8;
}

// The page list section as the reader finds it: [begin, end) of the document's lines; begin is
// 0 when no PAGES marker stands after the first line.
struct PageSection {
    std::size_t begin = 0;
    std::size_t end = 0;
};

PageSection FindPageSection(const std::vector<std::string>& lines) {
    PageSection section;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i] == kPagesMarker) {
            section.begin = i + 1;
            break;
        }
    }
    section.end = section.begin;
    while (section.end < lines.size() && lines[section.end] != kEndMarker) ++section.end;
    return section;
}

class Checker {
  public:
    Checker(const SettingsDocument& settings, const StoreQuery& inStore)
        : settings_(settings),
          lines_(settings.Lines()),
          inStore_(inStore),
          section_(FindPageSection(lines_)) {}

    // Each check only appends, so the order of calls here is the order the findings are listed;
    // findings_ is moved out at the end.
    std::vector<CheckFinding> Run() {
        CheckKeyLines();
        CheckStartUpConversions();
        CheckStartPage();
        CheckSkin();
        CheckBanner();
        CheckPages();
        return std::move(findings_);
    }

  private:
    void Add(Severity severity, std::string where, std::string reason) {
        findings_.push_back({severity, std::move(where), std::move(reason)});
    }

    std::string Value(std::string_view key) const { return settings_.Value(key); }
    // True when any line, page lines included, has a name before '=' that upper-cases to exactly
    // key, with blanks kept. key must already be upper case, since only the line side is folded.
    bool IsSet(std::string_view key) const {
        return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& line) {
            const std::size_t equals = line.find('=');
            return equals != std::string::npos &&
                   UpperAscii(std::string_view(line).substr(0, equals)) == key;
        });
    }

    // Names that are not keys, keys that the reader cannot find, and keys set twice; the page
    // section is not looked at (its lines are pages).
    void CheckKeyLines() {
        // Upper-cased keys already seen, each with the index of its first line, so the duplicate
        // warning can name that line.
        std::vector<std::pair<std::string, std::size_t>> seen;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            // A begin of 0 means no section was found, and then no line is skipped.
            if (section_.begin > 0 && i >= section_.begin && i < section_.end) continue;
            const std::size_t equals = lines_[i].find('=');
            // Lines with no '=' are not key lines and are not checked here.
            if (equals == std::string::npos) continue;
            const std::string_view name = std::string_view(lines_[i]).substr(0, equals);
            const std::string_view trimmed = TrimBlanks(name);
            // A known key with blanks around it, as in 'TITLE =x', gets its own hint. An unknown
            // name with blanks falls to the next branch and is quoted as it stands.
            if (trimmed != name && IsKnownKey(trimmed)) {
                Add(Severity::Warning, LineName(i),
                    Quoted(name) +
                        " has a blank next to the key, so the reader never finds it as " +
                        UpperAscii(trimmed) + " (write " + UpperAscii(trimmed) + "=...)");
            } else if (!IsKnownKey(name)) {
                Add(Severity::Warning, LineName(i),
                    Quoted(name) + " is not a key the reader knows; the line is never read");
            } else {
                const std::string key = UpperAscii(name);
                const auto first = std::find_if(seen.begin(), seen.end(),
                                                [&](const auto& s) { return s.first == key; });
                if (first != seen.end()) {
                    Add(Severity::Warning, LineName(i),
                        key + " is set again; the reader uses the first one, on " +
                            LineName(first->second));
                } else {
                    seen.emplace_back(key, i);
                }
            }
        }
    }

    // The values start-up converts, in its order: an error for each that does not convert (the
    // first one is where start-up stops), a warning for values that convert but surprise.
    void CheckStartUpConversions() {
        if (Value("TITLE").empty()) {
            Add(Severity::Warning, "TITLE",
                "no title: the window caption and the messages' captions are empty");
        }
        // Keys already reported, so a missing button key gives one error even when several
        // start-up values come from it.
        std::vector<std::string> missingButtons;
        for (const StartUpValue& value : StartUpValues(settings_)) {
            const bool button = value.button != 0;
            // A button value whose key line is absent gets the missing-key error and is never
            // converted. Any other value goes to Converts, and only a value that converts goes on
            // to Warn.
            if (button && !IsSet(value.key)) {
                ReportMissingButton(value.key, missingButtons);
            } else if (Converts(value)) {
                Warn(value);
            }
        }
    }

    void ReportMissingButton(const std::string& key, std::vector<std::string>& reported) {
        // The key was already reported for an earlier value of the same button.
        if (std::find(reported.begin(), reported.end(), key) != reported.end()) return;
        reported.push_back(key);
        // The quoted text is the message for converting an empty string, and the hint gives the
        // values that hide a button.
        Add(Severity::Error, key,
            key + " is missing, so start-up stops with \"" + messages::NotAValidInteger("") +
                "\" (write " + key + "=false|-1|0| for a hidden button)");
    }

    // Converts as start-up does; on failure adds the error that start-up stops with.
    bool Converts(const StartUpValue& value) {
        try {
            ConvertStartUpValue(value);
            return true;
        } catch (const Error& error) {
            // The 'is missing' prefix separates a value whose key line is absent from one that is
            // present but does not convert.
            const std::string missing = IsSet(value.key) ? "" : value.key + " is missing, so ";
            Add(Severity::Error, value.where,
                missing + "start-up stops with \"" + error.what() + "\"");
            return false;
        }
    }

    void Warn(const StartUpValue& value) {
        using K = StartUpValueKind;
        // shown is true only for a button value whose button has a true first field. The icon and
        // command warnings apply only to shown buttons; the other kinds ignore shown.
        const bool shown = value.button != 0 && IsTrue(ButtonField(settings_, value.button, 1));
        switch (value.kind) {
            case K::WindowSize:
                return WarnNoArea(value, "window");
            case K::ButtonSize:
                return WarnNoArea(value, "button");
            // The border must be 0 to 2 and the placement 0 to 3. A border of 5, for example,
            // warns '5 is not one of 0 to 2: …'.
            case K::Border:
                return WarnRange(value, 0, 2, "the window keeps its sizeable dialog frame");
            case K::Placement:
                return WarnRange(value, 0, 3, "the toolbar stays at the top");
            case K::ButtonIcon:
                // Icons from -1 to kLastIcon pass.
                if (const std::int32_t icon = StrToInt(value.text);
                    shown && (icon < -1 || icon > kLastIcon)) {
                    Add(Severity::Warning, value.where,
                        std::to_string(icon) + " is not an icon (0 to 88, or -1 for none): " +
                            "the button shows no icon");
                }
                return;
            case K::ButtonCommand:
                if (const std::int32_t code = StrToInt(value.text); shown && !IsCommandCode(code)) {
                    Add(Severity::Warning, value.where,
                        std::to_string(code) + " is not a command: the button does nothing");
                }
                return;
            // Colours that convert raise no warning.
            case K::ToolbarColour:
            case K::TextColour:
            case K::BannerColour:
                return;
        }
    }

    // Warns when the width or the height that StrToSize parses is zero or less.
    void WarnNoArea(const StartUpValue& value, std::string_view what) {
        const SizeValue size = StrToSize(value.text);
        if (size.width <= 0 || size.height <= 0) {
            Add(Severity::Warning, value.where,
                Quoted(value.text) + " gives the " + std::string(what) + " no area");
        }
    }

    void WarnRange(const StartUpValue& value, std::int32_t low, std::int32_t high,
                   std::string_view otherwise) {
        const std::int32_t number = StrToInt(value.text);
        if (number < low || number > high) {
            Add(Severity::Warning, value.where,
                std::to_string(number) + " is not one of " + std::to_string(low) + " to " +
                    std::to_string(high) + ": " + std::string(otherwise));
        }
    }

    // An empty STARTPAGE and a start page the store query does not find are both errors.
    void CheckStartPage() {
        const std::string start = Value("STARTPAGE");
        if (start.empty()) {
            Add(Severity::Error, "STARTPAGE", "no start page: the reader opens an empty page");
        } else if (!inStore_(start)) {
            Add(Severity::Error, "STARTPAGE",
                Quoted(start) + " is not in the store: the reader opens an empty page");
        }
    }

    void CheckSkin() {
        const std::string theme = Value("INTERFACETHEME");
        // The skin is checked only when INTERFACESKIN is true and a theme is named.
        if (!IsTrue(Value("INTERFACESKIN")) || theme.empty()) return;
        // Only '\' and ':' split folders: 'skins\dark.skn' gives 'dark.skn'. A theme ending in '\'
        // gives an empty name, and 'a/b.skn' keeps its '/', which is an error.
        const std::size_t cut = theme.find_last_of("\\:");
        const std::string name = cut == std::string::npos ? theme : theme.substr(cut + 1);
        if (name.empty()) {
            Add(Severity::Error, "INTERFACETHEME",
                Quoted(theme) +
                    " names no file after its last \"\\\" or \":\": start-up stops "
                    "when the skin cannot be written to the temporary folder");
        } else if (name.find('/') != std::string::npos) {
            Add(Severity::Error, "INTERFACETHEME",
                "the skin file name " + Quoted(name) + " holds a \"/\": start-up stops when the " +
                    "skin cannot be written to the temporary folder (only \"\\\" and \":\" " +
                    "separate folders here, and the skin must lie at the root of the store)");
        } else if (!inStore_(name)) {
            Add(Severity::Warning, "INTERFACETHEME",
                "the skin " + Quoted(name) + " is not at the root of the store: the window " +
                    "is shown without a theme");
        }
    }

    void CheckBanner() {
        // The banner is checked only when BANNERSVISIBLE is true.
        if (!IsTrue(Value("BANNERSVISIBLE"))) return;
        const std::string banner = Value("BANNERSSELECTED");
        // The name is the last '/'-separated field as FieldCount counts them, so 'img/top.png'
        // gives 'top.png'.
        const std::string name = FieldAt(banner, '/', FieldCount(banner, '/'));
        if (name.empty()) {
            Add(Severity::Error, "BANNERSSELECTED",
                Quoted(banner) + " has no \"/\" followed by a file name: start-up stops when the " +
                    "banner picture cannot be written to the temporary folder");
            return;
        }
        // The kind sets the severity: a metafile only loses its picture, while an unknown
        // extension stops start-up.
        switch (BannerPictureKind(name)) {
            case BannerPicture::Shown:
                break;
            case BannerPicture::Metafile:
                Add(Severity::Warning, "BANNERSSELECTED",
                    "the reader cannot draw Windows metafiles ('." + PictureExtension(name) +
                        "'): the banner strip shows without its picture; use a gif, jpg, png " +
                        "or svg file");
                break;
            case BannerPicture::Unknown:
                Add(Severity::Error, "BANNERSSELECTED",
                    "the reader cannot show a picture with the extension '." +
                        PictureExtension(name) +
                        "', so start-up stops: the banner must be a gif, jpg, jpeg, bmp, ico, " +
                        "png or svg file");
                break;
        }
        // Runs for every kind of picture, and looks up the full BANNERSSELECTED path rather than
        // the file name.
        if (!inStore_(banner)) {
            Add(Severity::Error, "BANNERSSELECTED",
                Quoted(banner) + " is not in the store: start-up stops when the empty banner " +
                    "picture cannot be loaded");
        }
    }

    void CheckPages() {
        // With no section, the warning goes on the first line and is worded by whether that line
        // is the marker itself; an empty document gives no finding.
        if (section_.begin == 0) {
            if (lines_.empty()) return;
            Add(Severity::Warning, LineName(0),
                lines_[0] == kPagesMarker
                    ? "the page list marker on the first line is never seen: the reader takes "
                      "every line up to \"##### END #####\" as a page, this one included"
                    : "no \"##### PAGES #####\" line after the first line: the reader takes every "
                      "line up to \"##### END #####\" as a page");
            return;
        }
        const std::size_t count = section_.end - section_.begin;
        // The marker is directly followed by END or by the end of the lines, so the warning names
        // the marker line.
        if (count == 0) {
            Add(Severity::Warning, LineName(section_.begin - 1),
                "the page list is empty: the previous and next commands do nothing");
            return;
        }
        // Indexed by page number, each slot holds the line that first used that number. Only
        // numbers 0 to count-1 have a slot.
        std::vector<std::optional<std::size_t>> lineOfNumber(count);
        for (std::size_t i = section_.begin; i < section_.end; ++i) {
            CheckPageLine(i, lineOfNumber);
        }
        std::string missing;
        int missingCount = 0;
        // Lists at most ten missing numbers, then a count of the rest. With 4 pages numbered 0, 1,
        // 1 and 5, numbers 2 and 3 are missing, and the warning reads 'no page is numbered 2, 3:
        // the 4 pages must be numbered 0 to 3 …'.
        for (std::size_t number = 0; number < count; ++number) {
            if (lineOfNumber[number]) continue;
            if (++missingCount <= 10)
                missing += (missing.empty() ? "" : ", ") + std::to_string(number);
        }
        if (missingCount > 10) missing += " and " + std::to_string(missingCount - 10) + " more";
        if (missingCount > 0) {
            Add(Severity::Warning, "page list",
                "no page is numbered " + missing + ": the " + std::to_string(count) +
                    " pages must be numbered 0 to " + std::to_string(count - 1) +
                    " for the previous and next commands to reach every page");
        }
    }

    void CheckPageLine(std::size_t i, std::vector<std::optional<std::size_t>>& lineOfNumber) {
        const std::string& line = lines_[i];
        // Field 1 is the page, resolved by PagePath with the settings, and field 2 is its number.
        // A path warning does not stop the number check.
        const std::string path = PagePath(FieldAt(line, '|', 1), settings_);
        if (path.empty()) {
            Add(Severity::Warning, LineName(i), "the page line names no page");
        } else if (!inStore_(path)) {
            Add(Severity::Warning, LineName(i),
                "the page " + Quoted(path) +
                    " is not in the store: the reader shows an empty "
                    "page for it");
        }
        const std::string numberText = FieldAt(line, '|', 2);
        std::optional<std::int32_t> number;
        // A number that does not parse is an error and ends this line's check, so the line claims
        // no slot.
        try {
            number = StrToInt(numberText);
        } catch (const Error& error) {
            Add(Severity::Error, LineName(i),
                "the page number is not an integer: the previous and next commands, and opening "
                "this page, stop with \"" +
                    std::string(error.what()) + "\"");
            return;
        }
        // The sign is checked before the cast, so a negative number cannot wrap to a huge index.
        if (*number < 0 || static_cast<std::size_t>(*number) >= lineOfNumber.size()) {
            Add(Severity::Warning, LineName(i),
                "page number " + std::to_string(*number) + " is outside 0 to " +
                    std::to_string(lineOfNumber.size() - 1) +
                    ": the previous and next commands never reach it");
        } else if (auto& first = lineOfNumber[static_cast<std::size_t>(*number)]; first) {
            Add(Severity::Warning, LineName(i),
                "page number " + std::to_string(*number) + " is already used on " +
                    LineName(*first) + ": the previous and next commands never reach this page");
        } else {
            first = i;
        }
    }

    const SettingsDocument& settings_;
    // section_ is declared after lines_, so lines_ is already bound when FindPageSection reads it
    // in the constructor; swapping these declarations would make it read an unbound reference.
    const std::vector<std::string>& lines_;
    const StoreQuery& inStore_;
    PageSection section_;
    std::vector<CheckFinding> findings_;
};

}  // namespace

std::vector<CheckFinding> CheckSettings(const SettingsDocument& settings,
                                        const StoreQuery& inStore) {
    // A fresh Checker per call, so findings never carry over from one document to the next.
    return Checker(settings, inStore).Run();
}

bool HasErrors(const std::vector<CheckFinding>& findings) {
    // An empty list has no errors.
    return std::any_of(findings.begin(), findings.end(),
                       [](const CheckFinding& f) { return f.severity == Severity::Error; });
}

std::string FormatFinding(const CheckFinding& finding) {
    return std::string(finding.severity == Severity::Error ? "error: " : "warning: ") +
           finding.where + ": " + finding.reason;
}

}  // namespace folivra::pack
