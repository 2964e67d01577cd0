/*
 * Holds the table of folivra-pack commands and dispatches a command line to one of them.
 * RunFolivraPack answers help requests before looking the command up, then runs the handler inside
 * Guarded with the command name stripped. Fail prints a one-line message to standard error and
 * returns status 1.
 */
#include "command_table.h"

#include <algorithm>
#include <iostream>

#include "commands.h"

namespace folivra::pack {

namespace {

// The bare word "help" counts as well as the two flags.
bool IsHelp(const std::string& arg) {
    return arg == "--help" || arg == "-h" || arg == "help";
}

}  // namespace

const std::vector<CommandEntry>& Commands() {
    // Built once, on the first call. The help text lists commands in this order, and names are
    // matched exactly, so "Pack" is unknown.
    static const std::vector<CommandEntry> commands = {
        {"pack",
         "SOURCE_DIR -o OUTPUT [--reader PROGRAM] [--settings FILE] [--id GUID]\n"
         "          [--base-path TEXT] [--force]",
         "Packs the source folder into the publication OUTPUT: the reader program (default:\n"
         "folivra-reader beside folivra-pack, else in the install folder), then every file of\n"
         "the folder in name order. Hidden files and folders (a name beginning with \".\", such\n"
         "as .git or .DS_Store) are skipped. The settings document is\n"
         "SOURCE_DIR/folivra.settings (UTF-8) unless --settings names another file; it is\n"
         "stored under the publication id.\n"
         "The id is kept in SOURCE_DIR/folivra.id, made on the first pack; --id GUID sets it.\n"
         "--base-path replaces the source folder's absolute path as the base path. A\n"
         "publication whose settings would fail at start-up is refused unless --force.",
         CommandPack},
        {"list", "PUBLICATION", "Lists every entry: position, size and lookup key.", CommandList},
        {"extract",
         "PUBLICATION STORE_PATH [-o FILE]\n"
         "          PUBLICATION --all -o DIR",
         "Writes one entry to FILE or standard output, or every entry into the folder DIR\n"
         "(names in lower case, as the publication keeps them).",
         CommandExtract},
        {"verify", "PUBLICATION",
         "Checks the trailer, the index and every entry, and that the entries end where the\n"
         "trailer begins.",
         CommandVerify},
        {"info", "PUBLICATION | SOURCE_DIR | SETTINGS_FILE",
         "Shows the publication's id, title, version, start page, number of pages and the\n"
         "settings that shape the window.",
         CommandInfo},
        {"check", "PUBLICATION | SOURCE_DIR | SETTINGS_FILE",
         "Checks a settings document as the reader would read it at start-up, against the\n"
         "entries of the publication or the files of the folder; exits 1 on errors, 0 when\n"
         "there are only warnings.",
         CommandCheck},
    };
    return commands;
}

std::string HelpText() {
    std::string text =
        "Usage: folivra-pack COMMAND ARGUMENTS\n"
        "Makes and inspects Folivra publications.\n";
    for (const CommandEntry& command : Commands()) {
        // Each command gets a blank line before its usage line, and each help line below is
        // indented by four spaces.
        text += "\nfolivra-pack " + command.name + " " + command.synopsis + "\n";
        std::string help = command.help;
        std::size_t start = 0;
        while (start < help.size()) {
            // With no further newline, find gives npos and min turns it into size(). start then
            // passes the end and the loop stops, so a trailing newline adds no empty line.
            const std::size_t end = std::min(help.find('\n', start), help.size());
            text += "    " + help.substr(start, end - start) + "\n";
            start = end + 1;
        }
    }
    return text;
}

int RunFolivraPack(const std::vector<std::string>& args) {
    // No command at all is an error with status 1, not the help text.
    if (args.empty()) return Fail("", "no command given; see folivra-pack --help");
    if (IsHelp(args[0])) {
        std::cout << HelpText();
        return 0;
    }
    const auto& commands = Commands();
    const auto command = std::find_if(commands.begin(), commands.end(),
                                      [&](const CommandEntry& c) { return c.name == args[0]; });
    if (command == commands.end()) {
        return Fail("", "unknown command '" + args[0] + "'; see folivra-pack --help");
    }
    // Per-command help is given only when the help word is the sole argument after the command.
    // "pack --help x" goes to the handler.
    if (args.size() == 2 && IsHelp(args[1])) {
        std::cout << "folivra-pack " << command->name << " " << command->synopsis << "\n"
                  << command->help << "\n";
        return 0;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // The handler sees only the arguments after the command name, and Guarded labels its failures
    // with that name.
    return Guarded(command->name, [&] { return command->run(rest); });
}

int Fail(const std::string& command, const std::string& message) {
    std::string line = command.empty() ? "folivra-pack: " : "folivra-pack " + command + ": ";
    // Newlines and carriage returns become spaces, so each failure stays one line on standard
    // error.
    for (char c : message) line += (c == '\n' || c == '\r') ? ' ' : c;
    std::cerr << line << "\n";
    return 1;
}

}  // namespace folivra::pack
