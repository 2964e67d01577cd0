/*
 * Implements the info command: describes a publication, a source folder or a settings file as
 * labelled rows, printed as aligned text or as one JSON object. The rows come from the loaded
 * settings, with window settings converted the way the reader converts them. For a regular file,
 * reader, runtime and Flash player rows are added, and the file's bytes are weighed by part. Each
 * row carries both its text label and its JSON key, so both outputs show the same facts. Probes
 * that open the path as a publication take an Error to mean "not a publication" and add nothing.
 */
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <optional>

#include "arguments.h"
#include "code_page.h"
#include "command_table.h"
#include "commands.h"
#include "error.h"
#include "flash_player_entries.h"
#include "json_output.h"
#include "publication_reader.h"
#include "publication_weight.h"
#include "runtime_facts.h"
#include "settings_source.h"
#include "text_helpers.h"
#include "value_conversion.h"
#include "window_files.h"

namespace folivra::pack {
namespace {

// The value as the reader converts it, or the raw text marked as invalid.
template <typename Convert, typename Describe>
std::string Described(const std::string& text, Convert convert, Describe describe) {
    // A conversion Error is shown next to the raw text instead of failing the whole command,
    // because the reader would stop at start-up on that value.
    try {
        return describe(convert(text));
    } catch (const Error&) {
        return "'" + text + "' (not valid: start-up stops here)";
    }
}

std::string Border(std::int32_t border) {
    static const char* const kNames[] = {"none", "fixed", "sizeable"};
    // Only 0 to 2 have names; any other value, including a negative one, reads as the dialog
    // frame, so 3 gives "3 (sizeable dialog frame)".
    const std::string name = border >= 0 && border <= 2 ? kNames[border] : "sizeable dialog frame";
    return std::to_string(border) + " (" + name + ")";
}

std::string Placement(std::int32_t placement) {
    static const char* const kEdges[] = {"top", "bottom", "left", "right"};
    // An out-of-range value is labelled "top", so 7 gives "7 (top)".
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
        // Name i reads field firstField + i of the '|' list. For the window buttons, fields 1, 2
        // and 3 are close, maximise and minimise.
        if (!IsTrue(FieldAt(bars, '|', firstField + static_cast<int>(i)))) continue;
        shown += (shown.empty() ? "" : ", ") + names[i];
    }
    return shown.empty() ? "none" : shown;
}

std::string Skin(const SettingsDocument& settings) {
    // When there is no skin file name, the built-in theme is shown.
    return SkinFileName(settings).value_or("built-in theme");
}

// One fact of info: its label in the text, its name in JSON, and its value (UTF-8 text, a
// number, a yes or no, or null for "(none yet)").
struct InfoRow {
    const char* label;
    const char* key;
    Json value;
};

std::string RowText(const Json& value) {
    // Null stands for a missing id or search index; numbers fall through to dump.
    if (value.is_null()) return "(none yet)";
    if (value.is_boolean()) return value.get<bool>() ? "yes" : "no";
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

std::vector<InfoRow> InfoRows(const SettingsSource& source) {
    const SettingsDocument& s = source.settings;
    const auto value = [&](const char* key) { return s.Value(key); };
    const auto text = [](const std::string& ansi) { return Json(AnsiToUtf8(ansi)); };
    // The toolbar setting is a single '|' list: field 1 decides shown or hidden, and fields 2 and
    // 3 decide icons and captions.
    const std::string toolbar = value("TOOLBARVISIBLE");
    // An empty id becomes JSON null. Settings text is ANSI and goes through AnsiToUtf8, so the
    // JSON strings are UTF-8. The banner row shows the selected banner only when banners are
    // visible.
    return {
        {"Publication id", "publicationId", source.id.empty() ? Json() : text(source.id)},
        {"Base path", "basePath", text(source.basePath)},
        {"Title", "title", text(value("TITLE"))},
        {"Version", "version", text(value("VERSION"))},
        {"Start page", "startPage", text(value("STARTPAGE"))},
        {"Pages", "pages", ExtractPageList(s.Lines()).size()},
        {"Window size", "windowSize", text(Described(value("INTERFACESIZE"), StrToSize, Size))},
        {"Border", "border", text(Described(value("INTERFACEBORDER"), StrToInt, Border))},
        {"Window buttons", "windowButtons",
         text(Switches(value("INTERFACEBUTTONS"), 1, {"close", "maximise", "minimise"}))},
        {"Maximised", "maximised", IsTrue(value("INTERFACEMAXIMIZED"))},
        {"On top", "onTop", IsTrue(value("ONSTARTONTOP"))},
        {"Skin", "skin", text(Skin(s))},
        {"Toolbar", "toolbar", IsTrue(FieldAt(toolbar, '|', 1)) ? "shown" : "hidden"},
        {"Buttons show", "buttonsShow", text(Switches(toolbar, 2, {"icons", "captions"}))},
        {"Toolbar placement", "toolbarPlacement",
         text(Described(value("TOOLBARPLACEMENT"), StrToInt, Placement))},
        {"Button size", "buttonSize", text(Described(value("TOOLBARSIZE"), StrToSize, Size))},
        {"Banner", "banner",
         text(IsTrue(value("BANNERSVISIBLE")) ? value("BANNERSSELECTED") : "hidden")},
        {"Search", "search", source.search ? Json(SearchSummary(*source.search)) : Json()},
    };
}

// The player and its version, "none", or what is wrong with its description.
Json FlashPlayerText(const std::shared_ptr<const ContainerFile>& container) {
    try {
        const std::optional<FlashPlayerManifest> player = CarriedFlashPlayer(*container);
        if (!player) return "none";
        return player->player + " " + player->version;
    } catch (const Error& error) {
        // A broken player description becomes the row's text instead of failing info.
        return error.what();
    }
}

// Where a publication's bytes go; nothing for a source folder or a settings file.
std::optional<PublicationWeight> Weigh(const std::string& path) {
    // Only a regular file can be weighed, so a folder gets no weight section.
    if (!std::filesystem::is_regular_file(path)) return std::nullopt;
    try {
        return WeighPublication(*OpenPublication(path).container);
    } catch (const Error&) {
        return std::nullopt;
    }
}

// What reader a publication carries, for a publication; nothing for a source folder.
void AddReaderRows(const std::string& path, std::vector<InfoRow>& rows) {
    if (!std::filesystem::is_regular_file(path)) return;
    std::optional<RuntimeFacts> facts;
    std::shared_ptr<const ContainerFile> container;
    try {
        container = OpenPublication(path).container;
        facts = ReadRuntimeFacts(*container);
    } catch (const Error&) {
        return;  // a settings file
    }
    // Without runtime facts the reader sits in front of the store, and no Runtime or Flash player
    // row follows.
    if (!facts) {
        rows.push_back({"Reader", "reader", "in front of the store"});
        return;
    }
    rows.push_back({"Reader", "reader", facts->portable ? "portable" : "small"});
    std::string runtime;
    // Three cases: a small reader uses the system's Qt; a portable runtime shows either its
    // manifest error or its manifest's versions and sizes.
    if (!facts->portable) {
        runtime = "Qt 6 WebEngine of the system; reader " + Megabytes(facts->unpackedSize) + " (" +
                  Megabytes(facts->storedSize) + " stored)";
    } else if (!facts->manifest) {
        runtime = facts->manifestError;
    } else {
        const RuntimeManifest& manifest = *facts->manifest;
        runtime = "Folivra " + manifest.version + " with Qt " + manifest.qtVersion + ", " +
                  Megabytes(manifest.size) + " (" + Megabytes(facts->storedSize) +
                  " stored), C library " + manifest.glibc + " or newer";
    }
    rows.push_back({"Runtime", "runtime", runtime});
    rows.push_back({"Flash player", "flashPlayer", FlashPlayerText(container)});
}

// "12.3 MB", "45.6 kB", "789 B".
std::string Amount(std::uint64_t bytes) {
    char text[32];
    // Decimal units with one decimal place: 999 gives "999 B", 1500 gives "1.5 kB" and 2345678
    // gives "2.3 MB".
    if (bytes < 1000) {
        std::snprintf(text, sizeof text, "%llu B", static_cast<unsigned long long>(bytes));
    } else if (bytes < 1000000) {
        std::snprintf(text, sizeof text, "%.1f kB", static_cast<double>(bytes) / 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    }
    return text;
}

struct WeightRow {
    const char* label;
    const char* key;
    PartWeight part;
};

// Text and JSON share this list, so both show the same parts; the last row is the total from
// Total().
std::vector<WeightRow> WeightRows(const PublicationWeight& weight) {
    return {
        {"front program", "frontProgram", weight.front},
        {"reader", "reader", weight.reader},
        {"Flash player", "flashPlayer", weight.player},
        {"runtime", "runtime", weight.runtime},
        {"search index", "searchIndex", weight.search},
        {"author's files", "authorFiles", weight.author},
        {"index, trailer", "rest", weight.rest},
        {"total", "total", weight.Total()},
    };
}

Json WeightJson(const PublicationWeight& weight) {
    Json document = Json::object();
    for (const WeightRow& row : WeightRows(weight)) {
        // Each part becomes an object holding its stored and unpacked byte counts.
        document[row.key] = {{"stored", row.part.stored}, {"unpacked", row.part.unpacked}};
    }
    return document;
}

void PrintWeight(const PublicationWeight& weight) {
    // The 19-wide label column is the 2-space indent plus the 17-wide row label, so "stored" and
    // "unpacked" sit right-aligned over their amounts in the 10- and 13-wide columns.
    std::cout << std::left << std::setw(19) << "Weight:" << std::right << std::setw(10) << "stored"
              << std::setw(13) << "unpacked" << '\n';
    for (const WeightRow& row : WeightRows(weight)) {
        // A part with no stored bytes shows "-" in both columns, even if its unpacked size is not
        // zero.
        const bool none = row.part.stored == 0;
        std::cout << "  " << std::left << std::setw(17) << row.label << std::right << std::setw(10)
                  << (none ? "-" : Amount(row.part.stored)) << std::setw(13)
                  << (none ? "-" : Amount(row.part.unpacked)) << '\n';
    }
}

}  // namespace

// The publication's identity and the settings that shape its window.
int CommandInfo(const std::vector<std::string>& args) {
    const bool json = WantsJson(args);
    return GuardedJson("info", json, [&] {
        const Arguments parsed = ParseArguments(args, OptionsOf("info"), 1, 1);
        const std::string& path = parsed.positional[0];
        // LoadSettingsSource decides what kind of path this is; the reader rows are then added
        // after the settings rows.
        std::vector<InfoRow> rows = InfoRows(LoadSettingsSource(path));
        AddReaderRows(path, rows);
        const std::optional<PublicationWeight> weight = Weigh(path);
        if (json) {
            Json document = Json::object();
            for (const InfoRow& row : rows) document[row.key] = row.value;
            if (weight) document["weight"] = WeightJson(*weight);
            PrintJson(document);
            return 0;
        }
        for (const InfoRow& row : rows) {
            // The label and its colon are padded to 19 characters, so every value starts in the
            // same column.
            std::cout << std::left << std::setw(19) << (std::string(row.label) + ":")
                      << RowText(row.value) << '\n';
        }
        if (weight) PrintWeight(*weight);
        return 0;
    });
}

}  // namespace folivra::pack
