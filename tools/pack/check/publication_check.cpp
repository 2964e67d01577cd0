/*
 * Checks a settings document as the reader reads it at start-up and collects findings: errors for
 * what would stop start-up, warnings for what would surprise the author. Checker holds references
 * to the settings, their lines and a store query, and finds the page section once when it is
 * constructed. Its Run then calls each pass in a fixed order, and every pass appends to one
 * findings list. StoreOfPublication and StoreOfFiles build the store query from a packed container
 * or from an index made as pack would write it. CheckSettings adds home-folder warnings after
 * Checker's findings, and HasErrors and FormatFinding serve the callers that choose the exit
 * status and print.
 */
#include "publication_check.h"

#include <algorithm>
#include <optional>

#include "banner_picture.h"
#include "error.h"
#include "file_index.h"
#include "home_folders.h"
#include "pack_messages.h"
#include "page_list.h"
#include "startup_values.h"
#include "text_helpers.h"
#include "toolbar_format.h"
#include "value_conversion.h"
#include "window_files.h"

namespace folivra::pack {
namespace {

// The keys the reader knows besides BUTTON1 to BUTTONn. IsKnownKey upper-cases the name before
// comparing, so entries here must stay in upper case.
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
    "CONTENTSPAGE",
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
    "ALLOWNETWORK",
};
// The highest icon number; Warn accepts -1 through this value.
constexpr int kLastIcon = kIconCount - 1;

std::string LineName(std::size_t index) {
    return "line " + std::to_string(index + 1);
}
std::string ButtonKey(int n) {
    return "BUTTON" + std::to_string(n);
}

// Matching ignores letter case but not blanks: "toolbarsize" is known, " TITLE" is not.
// CheckKeyLines trims separately to tell the two apart.
bool IsKnownKey(std::string_view name) {
    const std::string key = UpperAscii(name);
    for (int n = 1; n <= kButtonCount; ++n) {
        if (key == ButtonKey(n)) return true;
    }
    return std::find(std::begin(kKnownKeys), std::end(kKnownKeys), key) != std::end(kKnownKeys);
}

// Holds references only, so the settings and query must outlive it. CheckSettings builds a
// temporary and runs it at once.
class Checker {
  public:
    // section_ is worked out from lines_, which is initialised first because members start in
    // declaration order and lines_ is declared before section_.
    Checker(const SettingsDocument& settings, const StoreQuery& inStore)
        : settings_(settings),
          lines_(settings.Lines()),
          inStore_(inStore),
          section_(FindPageSection(lines_)) {}

    // Findings come out in this pass order. Run moves findings_ out, so it is meant to be called
    // once.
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
    // The raw name before '=' is upper-cased but not trimmed, and page lines are searched too. For
    // example, "toolbarsize=1" counts as setting "TOOLBARSIZE"; key must be passed in upper case.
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
        std::vector<std::pair<std::string, std::size_t>> seen;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            // A begin of 0 means no page section was found (CheckPages treats it so); otherwise
            // lines in [begin, end) are pages, not keys.
            if (section_.begin > 0 && i >= section_.begin && i < section_.end) continue;
            const std::size_t equals = lines_[i].find('=');
            if (equals == std::string::npos) continue;
            const std::string_view name = std::string_view(lines_[i]).substr(0, equals);
            const std::string_view trimmed = Trim(name);
            // "TITLE =x": the trimmed name is known but the raw one is not, so the warning is
            // about the blank rather than an unknown key, and no duplicate check is made.
            if (trimmed != name && IsKnownKey(trimmed)) {
                Add(Severity::Warning, LineName(i),
                    messages::BlankNextToKey(name, UpperAscii(trimmed)));
            } else if (!IsKnownKey(name)) {
                Add(Severity::Warning, LineName(i), messages::UnknownKey(name));
            } else {
                const std::string key = UpperAscii(name);
                const auto first = std::find_if(seen.begin(), seen.end(),
                                                [&](const auto& s) { return s.first == key; });
                if (first != seen.end()) {
                    Add(Severity::Warning, LineName(i),
                        messages::KeySetAgain(key, LineName(first->second)));
                } else {
                    seen.emplace_back(key, i);
                }
            }
        }
    }

    // The values start-up converts, in its order: an error for each that does not convert (the
    // first one is where start-up stops), a warning for values that convert but surprise.
    void CheckStartUpConversions() {
        // A missing title is only a warning; start-up goes on without it.
        if (Value("TITLE").empty()) {
            Add(Severity::Warning, "TITLE", std::string(messages::kNoTitle));
        }
        // Several start-up values can name the same BUTTONn key; this list keeps it to one error
        // per missing key.
        std::vector<std::string> missingButtons;
        for (const StartUpValue& value : StartUpValues(settings_)) {
            const bool button = value.button != 0;
            // A value of an unset button is reported as a missing button and not converted. Values
            // that convert go on to the warnings, and failures add their own error in Converts.
            if (button && !IsSet(value.key)) {
                ReportMissingButton(value.key, missingButtons);
            } else if (Converts(value)) {
                Warn(value);
            }
        }
    }

    void ReportMissingButton(const std::string& key, std::vector<std::string>& reported) {
        if (std::find(reported.begin(), reported.end(), key) != reported.end()) return;
        reported.push_back(key);
        Add(Severity::Error, key, messages::MissingButton(key));
    }

    // Converts as start-up does; on failure adds the error that start-up stops with.
    bool Converts(const StartUpValue& value) {
        try {
            ConvertStartUpValue(value);
            return true;
        } catch (const Error& error) {
            Add(Severity::Error, value.where,
                messages::StartUpStopsWith(IsSet(value.key) ? "" : value.key, error.what()));
            return false;
        }
    }

    void Warn(const StartUpValue& value) {
        using K = StartUpValueKind;
        // Icon and command warnings are given only for buttons whose field 1 is true.
        const bool shown = value.button != 0 && IsTrue(ButtonField(settings_, value.button, 1));
        switch (value.kind) {
            case K::WindowSize:
                return WarnNoArea(value, "window");
            case K::ButtonSize:
                return WarnNoArea(value, "button");
            case K::Border:
                return WarnRange(value, 0, 2, messages::kKeepsSizeableFrame);
            case K::Placement:
                return WarnRange(value, 0, 3, messages::kToolbarStaysAtTop);
            case K::ButtonIcon:
                // Accepted icons run from -1 to kLastIcon; anything outside is a warning for a
                // shown button.
                if (const std::int32_t icon = StrToInt(value.text);
                    shown && (icon < -1 || icon > kLastIcon)) {
                    Add(Severity::Warning, value.where, messages::NotAnIcon(icon, kLastIcon));
                }
                return;
            case K::ButtonCommand:
                if (const std::int32_t code = StrToInt(value.text); shown && !IsCommandCode(code)) {
                    Add(Severity::Warning, value.where, messages::NotACommand(code));
                }
                return;
            // Colours get no warnings beyond the conversion itself.
            case K::ToolbarColour:
            case K::TextColour:
            case K::BannerColour:
                return;
        }
    }

    void WarnNoArea(const StartUpValue& value, std::string_view what) {
        const SizeValue size = StrToSize(value.text);
        // A width or height of 0 or below gives no area, even though the text converts.
        if (size.width <= 0 || size.height <= 0) {
            Add(Severity::Warning, value.where, messages::GivesNoArea(value.text, what));
        }
    }

    void WarnRange(const StartUpValue& value, std::int32_t low, std::int32_t high,
                   std::string_view otherwise) {
        const std::int32_t number = StrToInt(value.text);
        // The bounds are inclusive: Border allows 0 to 2 and Placement 0 to 3.
        if (number < low || number > high) {
            Add(Severity::Warning, value.where, messages::NotInRange(number, low, high, otherwise));
        }
    }

    void CheckStartPage() {
        const std::string start = Value("STARTPAGE");
        if (start.empty()) {
            Add(Severity::Error, "STARTPAGE", std::string(messages::kNoStartPage));
        } else if (!inStore_(start)) {
            Add(Severity::Error, "STARTPAGE", messages::StartPageNotInStore(start));
        }
    }

    void CheckSkin() {
        const std::optional<std::string> name = SkinFileName(settings_);
        // nullopt means there is no skin file to check. An empty name means the theme names no
        // file. A slash is an error, and a name not found at the store root only a warning.
        if (!name) return;
        if (name->empty()) {
            Add(Severity::Error, "INTERFACETHEME",
                messages::ThemeNamesNoFile(Value("INTERFACETHEME")));
        } else if (name->find('/') != std::string::npos) {
            Add(Severity::Error, "INTERFACETHEME", messages::SkinNameHasSlash(*name));
        } else if (!inStore_(*name)) {
            Add(Severity::Warning, "INTERFACETHEME", messages::SkinNotAtRoot(*name));
        }
    }

    void CheckBanner() {
        // The banner is checked only when it is shown.
        if (!IsTrue(Value("BANNERSVISIBLE"))) return;
        const std::string banner = Value("BANNERSSELECTED");
        const std::string name = BannerFileName(banner);
        if (name.empty()) {
            Add(Severity::Error, "BANNERSSELECTED", messages::BannerHasNoFileName(banner));
            return;
        }
        // The kind comes from the file name's extension. A metafile is a warning and an unknown
        // extension an error, and the store lookup below follows in all three cases.
        switch (BannerPictureKind(name)) {
            case BannerPicture::Shown:
                break;
            case BannerPicture::Metafile:
                Add(Severity::Warning, "BANNERSSELECTED",
                    messages::BannerIsMetafile(PictureExtension(name)));
                break;
            case BannerPicture::Unknown:
                Add(Severity::Error, "BANNERSSELECTED",
                    messages::BannerExtensionUnknown(PictureExtension(name)));
                break;
        }
        // The full BANNERSSELECTED value is looked up, not the file name taken from it.
        if (!inStore_(banner)) {
            Add(Severity::Error, "BANNERSSELECTED", messages::BannerNotInStore(banner));
        }
    }

    void CheckPages() {
        if (section_.begin == 0) {
            if (lines_.empty()) return;
            Add(Severity::Warning, LineName(0),
                std::string(lines_[0] == kPagesMarker ? messages::kPageMarkerOnFirstLine
                                                      : messages::kNoPageMarker));
            return;
        }
        const std::size_t count = section_.end - section_.begin;
        if (count == 0) {
            // begin - 1 is the marker line, so the warning points at it.
            Add(Severity::Warning, LineName(section_.begin - 1),
                std::string(messages::kEmptyPageList));
            return;
        }
        // Indexed by page number 0 to count - 1; each slot holds the line that first used that
        // number.
        std::vector<std::optional<std::size_t>> lineOfNumber(count);
        for (std::size_t i = section_.begin; i < section_.end; ++i) {
            CheckPageLine(i, lineOfNumber);
        }
        std::string missing;
        int missingCount = 0;
        // At most ten missing numbers are listed, then AndMore adds the rest: with 13 missing,
        // 0-based numbers are listed ten times and AndMore(3) follows.
        for (std::size_t number = 0; number < count; ++number) {
            if (lineOfNumber[number]) continue;
            if (++missingCount <= 10)
                missing += (missing.empty() ? "" : ", ") + std::to_string(number);
        }
        if (missingCount > 10) missing += messages::AndMore(missingCount - 10);
        if (missingCount > 0) {
            Add(Severity::Warning, "page list", messages::PageNumbersMissing(missing, count));
        }
    }

    void CheckPageLine(std::size_t i, std::vector<std::optional<std::size_t>>& lineOfNumber) {
        const std::string& line = lines_[i];
        const std::string path = PageLinePath(line, settings_);
        if (path.empty()) {
            Add(Severity::Warning, LineName(i), std::string(messages::kPageLineNamesNoPage));
        } else if (!inStore_(path)) {
            Add(Severity::Warning, LineName(i), messages::PageNotInStore(path));
        }
        std::optional<std::int32_t> number;
        try {
            // A number that is not an integer is an error. The line's path warnings above still
            // stand, but the line takes no number.
            number = PageLineNumber(line);
        } catch (const Error& error) {
            Add(Severity::Error, LineName(i), messages::PageNumberNotInteger(error.what()));
            return;
        }
        // count is above 0 here, so size() - 1 cannot wrap. With 5 page lines, 0 to 4 are
        // accepted, and 5 or -1 warn with 4 as the highest.
        if (*number < 0 || static_cast<std::size_t>(*number) >= lineOfNumber.size()) {
            Add(Severity::Warning, LineName(i),
                messages::PageNumberOutside(*number, lineOfNumber.size() - 1));
        } else if (auto& first = lineOfNumber[static_cast<std::size_t>(*number)]; first) {
            Add(Severity::Warning, LineName(i),
                messages::PageNumberUsedTwice(*number, LineName(*first)));
        } else {
            first = i;
        }
    }

    const SettingsDocument& settings_;
    const std::vector<std::string>& lines_;
    const StoreQuery& inStore_;
    PageSection section_;
    std::vector<CheckFinding> findings_;
};

}  // namespace

// The lambda holds the shared_ptr, which keeps the container alive as long as the query.
StoreQuery StoreOfPublication(std::shared_ptr<const ContainerFile> container) {
    return [container = std::move(container)](const std::string& storePath) {
        return container->Find(storePath).has_value();
    };
}

// Writes one index line per file, as pack would, and parses it with ParsedIndex. Lookups then fold
// letter case and separators exactly as the reader does.
StoreQuery StoreOfFiles(const std::string& basePath, const std::vector<WriterEntry>& files) {
    std::string index;
    for (const WriterEntry& file : files)
        index += IndexLine(LookupKey(basePath, file.storePath), file.size);
    auto parsed = std::make_shared<const ParsedIndex>(std::move(index), 0);
    // basePath is captured by value, so the caller's string need not outlive the query.
    return [parsed, basePath](const std::string& storePath) {
        return parsed->Lookup(LookupKey(basePath, storePath)).has_value();
    };
}

std::vector<CheckFinding> CheckSettings(const SettingsDocument& settings,
                                        const StoreQuery& inStore) {
    // Home-folder warnings always follow the Checker's findings.
    std::vector<CheckFinding> findings = Checker(settings, inStore).Run();
    for (CheckFinding& warning : HomeFolderWarnings(settings))
        findings.push_back(std::move(warning));
    return findings;
}

bool HasErrors(const std::vector<CheckFinding>& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const CheckFinding& f) { return f.severity == Severity::Error; });
}

std::string FormatFinding(const CheckFinding& finding) {
    // Produces "error: " or "warning: ", then where, ": " and reason, left in the code page's
    // 8-bit text.
    return std::string(finding.severity == Severity::Error ? "error: " : "warning: ") +
           finding.where + ": " + finding.reason;
}

}  // namespace folivra::pack
