/*
 * Builds the folivra-pack and folivra-reader manual pages in man(7) roff form, and a bash
 * completion script, each returned as one string. The pack page and the completion walk
 * Commands(): each entry's name, synopsis, help and options, so their text follows the command
 * table. A synopsis may hold several lines, one usage form per line. Roff escapes free text, Lines
 * splits a synopsis into its forms, and OptionItem renders one tagged paragraph. The reader page
 * is fixed text, and nothing is kept between calls.
 */
#include "manual_pages.h"

#include <set>
#include <vector>

#include "command_table.h"
#include "product.h"

namespace folivra::pack {

namespace {

// Text for roff: a backslash is written \e, a hyphen \- (so options stay hyphens when copied),
// and a line that would begin with a control character is guarded with \&.
std::string Roff(const std::string& text) {
    std::string out;
    // Starts true so that a dot or quote as the very first character is guarded too.
    bool lineStart = true;
    for (char c : text) {
        // roff treats '.' or '\'' at a line start as a request, so "\&" (a zero-width character)
        // goes before it: ".x" becomes "\&.x".
        if (lineStart && (c == '.' || c == '\'')) out += "\\&";
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
        // Set after each character, so only the character right after a newline is checked at the
        // next step.
        lineStart = c == '\n';
    }
    return out;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Uses "<=" so the text after the last newline also becomes a line: "a\nb" gives "a" and "b",
    // "a\n" gives "a" and "", and "" gives one empty line.
    while (start <= text.size()) {
        // When no newline is left, find returns npos and min clamps it to the end of the text.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string Header(const std::string& name, const std::string& summary) {
    // .TH takes the title, section 1, an empty date, the product as source and the manual name;
    // .nh turns hyphenation off and .ad l sets left-aligned text.
    return ".TH " + name + " 1 \"\" \"" + std::string(kProductNameAndVersion) +
           "\" \"User Commands\"\n.nh\n.ad l\n.SH NAME\n" +
           Roff(name == "FOLIVRA-PACK" ? "folivra-pack" : "folivra-reader") + " \\- " +
           Roff(summary) + "\n";
}

std::string OptionItem(const std::string& name, const std::string& value, const std::string& help) {
    std::string item = ".TP\n";
    item +=
        value.empty() ? ".B " + Roff(name) + "\n" : ".BI \"" + Roff(name) + " \" " + value + "\n";
    return item + Roff(help) + "\n";
}

std::string CommandSection(const CommandEntry& command) {
    std::string text;
    for (const std::string& form : Lines(command.synopsis)) {
        // One subheading per usage form, so a command with a two-line synopsis gets two headings
        // before its help.
        text += ".SS \"folivra\\-pack " + command.name + " " + Roff(form) + "\"\n";
    }
    text += Roff(command.help) + "\n";
    for (const CommandOption& option : command.options) {
        text += OptionItem(option.name, option.value, option.help);
    }
    return text;
}

// The words of a value placeholder whose values are no file names.
bool NamesAFile(const std::string& value) {
    // Any placeholder other than GUID and TEXT counts as a file name, so BashCompletion offers
    // file names after that option's flag.
    return value != "GUID" && value != "TEXT";
}

std::string Quoted(const std::set<std::string>& words) {
    std::string out;
    // A std::set iterates in sorted order without duplicates, so {"b", "a"} yields 'a b'; an empty
    // set yields ''.
    for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
    return "'" + out + "'";
}

}  // namespace

std::string PackManualPage() {
    std::string page = Header("FOLIVRA-PACK", kProgramSummary);
    page += ".SH SYNOPSIS\n";
    for (const CommandEntry& command : Commands()) {
        for (const std::string& form : Lines(command.synopsis)) {
            page += ".B folivra\\-pack " + command.name + "\n" + Roff(form) + "\n.br\n";
        }
    }
    // The form that takes no command, listed after every command's forms.
    page += ".B folivra\\-pack\n\\-\\-help | \\-\\-version\n";
    page += ".SH DESCRIPTION\n" +
            Roff(
                "A Folivra publication is one executable file: the reader program "
                "(folivra-reader), then a scrambled store of a web site's files with its settings "
                "document, then a 520-byte trailer. folivra-pack makes one from a folder and "
                "looks inside one. Each command below takes its own arguments; "
                "folivra-pack COMMAND --help shows them.") +
            "\n.SH COMMANDS\n";
    // The commands appear in the order Commands() gives them, matching the synopsis above.
    for (const CommandEntry& command : Commands()) page += CommandSection(command);
    page += ".SH OPTIONS\n" + OptionItem("--help", "", "show every command and option") +
            OptionItem("--version", "", "show the version");
    page += ".SH FILES\n" +
            OptionItem("SOURCE_DIR/folivra.settings", "",
                       "the settings document: the window, the toolbar and the page list (UTF-8)") +
            OptionItem("SOURCE_DIR/folivra.id", "",
                       "the publication id, made on the first pack; keep it with your pages");
    page += ".SH EXIT STATUS\n" +
            Roff(
                "0 on success; 1 on failure, with one line on standard error. run ends with the "
                "reader's status.") +
            "\n.SH SEE ALSO\n.BR folivra\\-reader (1)\n";
    return page;
}

std::string ReaderManualPage() {
    std::string page = Header("FOLIVRA-READER", "the reader of Folivra publications");
    page += ".SH SYNOPSIS\n.I PUBLICATION\n[DEBUGMODE]\n.SH DESCRIPTION\n" +
            Roff(
                "folivra-reader is the program at the front of every Folivra publication. A "
                "publication is run as a program of its own; it opens one window that shows its "
                "pages, and nothing of it is unpacked to the disk. folivra-pack puts it in "
                "front of the publications it makes.") +
            "\n.SH OPTIONS\n" +
            OptionItem("DEBUGMODE", "",
                       "as the first argument, exactly so: show the last pages loaded in the "
                       "window's caption") +
            OptionItem("/REGSERVER, /UNREGSERVER", "",
                       "end at once with status 0 (there is nothing to register on this "
                       "system); /AUTOMATION and /EMBEDDING are accepted and ignored") +
            ".SH ENVIRONMENT\n" +
            OptionItem("XDG_RUNTIME_DIR, TMPDIR", "",
                       "where the private temporary folder is made: $XDG_RUNTIME_DIR/folivra, "
                       "else ${TMPDIR:-/tmp}/folivra-UID, mode 0700") +
            OptionItem("XDG_DATA_HOME", "",
                       "holds folivra/registry.sqlite3, the last page read of each publication "
                       "(default ~/.local/share)") +
            OptionItem("FOLIVRA_REGISTRY", "", "names another file for the last pages read") +
            ".SH SEE ALSO\n.BR folivra\\-pack (1)\n";
    return page;
}

std::string BashCompletion() {
    // Command names join the two global options, sorted into one word list for the first argument.
    std::set<std::string> commands = {"--help", "--version"};
    for (const CommandEntry& command : Commands()) commands.insert(command.name);
    std::string script =
        "# bash completion for folivra-pack; generated from its command table.\n"
        "_folivra_pack() {\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
        "    local options='' files='' none='' folders=0 i\n"
        "    COMPREPLY=()\n"
        "    if ((COMP_CWORD == 1)); then\n"
        "        mapfile -t COMPREPLY < <(compgen -W " +
        Quoted(commands) +
        " -- \"$cur\")\n"
        "        return\n"
        "    fi\n"
        "    case ${COMP_WORDS[1]} in\n";
    for (const CommandEntry& command : Commands()) {
        // Every command accepts --help. An option that takes a value also goes into files or none,
        // which decides what is completed after it; an option without a value is only offered as a
        // word.
        std::set<std::string> options = {"--help"}, files, none;
        for (const CommandOption& option : command.options) {
            options.insert(option.name);
            if (!option.value.empty())
                (NamesAFile(option.value) ? files : none).insert(option.name);
        }
        // A command whose synopsis begins with a folder placeholder completes its positional words
        // with directory names instead of file names.
        const bool folders =
            command.synopsis.starts_with("SOURCE_DIR") || command.synopsis.starts_with("DIR");
        script += "    " + command.name + ") options=" + Quoted(options) +
                  " files=" + Quoted(files) + " none=" + Quoted(none) +
                  " folders=" + (folders ? "1" : "0") + " ;;\n";
    }
    // In the generated function, the first word completes command names and an unknown command
    // completes nothing. Any word "--" before the cursor stops completion. The space-padded
    // pattern tests whether the previous word is a whole word of none or files. After a none
    // option nothing is offered, and after a files option file names are offered. A word starting
    // with "-" gets the command's options; any other word gets directories or files.
    script +=
        "    *) return ;;\n"
        "    esac\n"
        "    # After \"--\" (run's arguments for the reader) nothing is an option of ours.\n"
        "    for ((i = 2; i < COMP_CWORD; i++)); do\n"
        "        [[ ${COMP_WORDS[i]} == -- ]] && return\n"
        "    done\n"
        "    if [[ \" $none \" == *\" $prev \"* ]]; then return; fi\n"
        "    if [[ \" $files \" == *\" $prev \"* ]]; then\n"
        "        mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
        "    elif [[ $cur == -* ]]; then\n"
        "        mapfile -t COMPREPLY < <(compgen -W \"$options\" -- \"$cur\")\n"
        "    elif ((folders)); then\n"
        "        mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")\n"
        "    else\n"
        "        mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
        "    fi\n"
        "}\n"
        "complete -o filenames -F _folivra_pack folivra-pack\n";
    return script;
}

}  // namespace folivra::pack
