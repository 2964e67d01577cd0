/*
 * Holds the single table of folivra-pack commands and everything derived from it: dispatch on the
 * first argument, the option specs each command parses with, and the help text built from
 * synopses, help paragraphs and option lines. RunFolivraPack answers help and --version before
 * looking up a command. It then passes the remaining arguments to the command's function inside
 * Guarded, so a thrown exception becomes a one-line message through Fail and status 1. OptionsOf
 * reads the same option lists that the help prints, so an option added to the table is both
 * documented and accepted.
 */
#include "command_table.h"

#include <algorithm>
#include <iostream>

#include "commands.h"
#include "error.h"
#include "pack_messages.h"
#include "product.h"

namespace folivra::pack {

namespace {

// All three spellings count, so both "folivra-pack help" and "folivra-pack pack -h" show help.
bool IsHelp(const std::string& arg) {
    return arg == "--help" || arg == "-h" || arg == "help";
}

// This is a flag: its empty value column makes OptionsOf mark it as taking no value.
const CommandOption kJson = {"--json", "",
                             "print one JSON document on standard output (docs/json.md)"};

// The options pack and run share: everything that decides what goes into the publication.
std::vector<CommandOption> PackOptions() {
    // Built anew on each call, so pack and run each get their own list; pack then has -o put in
    // front of it.
    return {
        {"--reader", "PROGRAM", "the reader program a small publication stores"},
        {"--portable", "", "carry the reader's whole runtime: opens where Qt is not installed"},
        {"--settings", "FILE", "the settings document (default: SOURCE_DIR/folivra.settings)"},
        {"--id", "GUID", "the publication id, kept in SOURCE_DIR/folivra.id from then on"},
        {"--base-path", "TEXT", "the base path (default: the source folder's name and a /)"},
        {"--force", "", "pack even when the reader would stop at start-up"},
        {"--no-search", "", "leave the search index out and mark the publication not searchable"},
        {"--flash-player", "", "carry the Flash player even when no file is a Flash movie"},
        {"--no-flash-player", "", "leave the Flash player out: movies show a sentence instead"},
        {"--no-contents", "", "leave the contents out and mark the publication without contents"},
    };
}

// Puts first at the head, which makes -o the first of pack's option lines in the help.
std::vector<CommandOption> With(CommandOption first, std::vector<CommandOption> rest) {
    rest.insert(rest.begin(), std::move(first));
    return rest;
}

// The lines of a text, each indented.
std::string Indented(const std::string& text, const std::string& indent) {
    std::string out;
    std::size_t start = 0;
    // The loop stops once start passes the end, so a trailing newline adds no empty line and an
    // empty text gives nothing. With four spaces, "a\nb" becomes "    a\n    b\n".
    while (start < text.size()) {
        // find returns npos when no newline is left, and min clamps that to the text's length for
        // the last line.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        out += indent + text.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return out;
}

std::string OptionLines(const CommandEntry& command) {
    std::string out;
    for (const CommandOption& option : command.options) {
        std::string head = option.name + (option.value.empty() ? "" : " " + option.value);
        // Pads the head to 22 characters, or to two spaces past a longer head. For example "-o
        // OUTPUT" (9 characters) is padded to 22, which lines up the help column.
        head.resize(std::max<std::size_t>(head.size() + 2, 22), ' ');
        out += "    " + head + option.help + "\n";
    }
    return out;
}

std::string SynopsisLines(const CommandEntry& command) {
    std::string out;
    std::size_t start = 0;
    // Unlike Indented, this loop uses <=, so an empty synopsis still gives one line "folivra-pack
    // NAME ". Each "\n" starts another usage form, as in extract's two forms.
    while (start <= command.synopsis.size()) {
        const std::size_t end =
            std::min(command.synopsis.find('\n', start), command.synopsis.size());
        out += "folivra-pack " + command.name + " " + command.synopsis.substr(start, end - start) +
               "\n";
        start = end + 1;
    }
    return out;
}

}  // namespace

const std::vector<CommandEntry>& Commands() {
    // Built once as a function-local static on the first call and shared after that; the order
    // here is the order of the help text.
    static const std::vector<CommandEntry> commands = {
        {"new",
         "DIR",
         "Makes a new project in DIR from the sample: a settings document with its page list, a\n"
         "start page, a second page, a style sheet and a fresh publication id. DIR must not\n"
         "exist or be empty.",
         {},
         CommandNew},
        {"pack", "SOURCE_DIR -o OUTPUT [OPTIONS]",
         "Packs the source folder into the publication OUTPUT: the front program, then every\n"
         "file of the folder in name order, then the reader program (default: folivra-reader\n"
         "beside folivra-pack, else in the install folder), or with --portable the reader's\n"
         "whole runtime, which opens on Linux desktops without Qt 6 WebEngine. Hidden files and "
         "folders (a name beginning with \".\", such\n"
         "as .git or .DS_Store) are skipped. The settings document is\n"
         "SOURCE_DIR/folivra.settings (UTF-8) unless --settings names another file; it is\n"
         "stored under the publication id.\n"
         "The id is kept in SOURCE_DIR/folivra.id, made on the first pack. The base path is the\n"
         "source folder's own name, never its full path. A publication whose settings would\n"
         "fail at start-up is refused unless --force.\n"
         "Every HTML page (.htm, .html, .xhtml) is read into a search index stored in the\n"
         "publication; pages whose text cannot be read in whole are named in warnings.\n"
         "--no-search leaves the index out.\n"
         "When a file is a Flash movie (by its .swf name or by its content), the Flash player\n"
         "goes in too, compressed; --flash-player and --no-flash-player decide instead.\n"
         "The contents that the reader's contents pane shows are read from the page named by\n"
         "CONTENTSPAGE (its nested lists of links), else from the page list and each page's\n"
         "headings h1 to h3; links that lead nowhere are named in warnings. --no-contents\n"
         "leaves them out.",
         With({"-o", "OUTPUT", "the publication to write"}, PackOptions()), CommandPack},
        {"run", "SOURCE_DIR [OPTIONS] [-- ARGUMENTS]",
         "Packs the source folder as pack does into a private temporary file, prints what check\n"
         "finds, and opens the publication, passing it the ARGUMENTS after --. The file is\n"
         "removed when the reader ends; the status is the reader's.",
         PackOptions(), CommandRun},
        {"list",
         "PUBLICATION [--json]",
         "Lists every entry: position, size and lookup key.",
         {kJson},
         CommandList},
        {"extract",
         "PUBLICATION STORE_PATH [-o FILE]\n"
         "PUBLICATION --all -o DIR",
         "Writes one entry to FILE or standard output, or every entry into the folder DIR\n"
         "(names in lower case, as the publication keeps them).",
         {{"-o", "FILE", "where to write the entry, or the folder for --all"},
          {"--all", "", "write every entry"}},
         CommandExtract},
        {"verify",
         "PUBLICATION [--json]",
         "Checks the trailer, the index and every entry, that the entries end where the\n"
         "trailer begins, and the search index as the reader checks it.",
         {kJson},
         CommandVerify},
        {"info",
         "PUBLICATION | SOURCE_DIR | SETTINGS_FILE [--json]",
         "Shows the publication's id, base path, title, version, start page, number of pages,\n"
         "the settings that shape the window and the search index.",
         {kJson},
         CommandInfo},
        {"check",
         "PUBLICATION | SOURCE_DIR | SETTINGS_FILE [--json]",
         "Checks a settings document as the reader would read it at start-up, against the\n"
         "entries of the publication or the files of the folder; exits 1 on errors, 0 when\n"
         "there are only warnings.",
         {kJson},
         CommandCheck},
    };
    return commands;
}

// Throws rather than returning nothing, so an unknown name fails with a message.
const CommandEntry& CommandNamed(const std::string& name) {
    const auto& commands = Commands();
    const auto command = std::find_if(commands.begin(), commands.end(),
                                      [&](const CommandEntry& c) { return c.name == name; });
    if (command == commands.end()) {
        throw Error(messages::UnknownCommand(name));
    }
    return *command;
}

std::vector<OptionSpec> OptionsOf(const std::string& command) {
    std::vector<OptionSpec> specs;
    for (const CommandOption& option : CommandNamed(command).options) {
        // An option takes a value exactly when its value column is non-empty.
        specs.push_back({option.name, !option.value.empty()});
    }
    return specs;
}

std::string CommandHelpText(const CommandEntry& command) {
    std::string text = SynopsisLines(command) + Indented(command.help, "    ");
    // The Options heading is left out for a command that has none, such as new.
    if (!command.options.empty()) text += "  Options:\n" + OptionLines(command);
    return text;
}

std::string HelpText() {
    std::string text = std::string("Usage: folivra-pack COMMAND ARGUMENTS\n") + kProgramSummary +
                       "\n(folivra-pack COMMAND --help shows one command; folivra-pack --version"
                       " the version)\n";
    for (const CommandEntry& command : Commands()) text += "\n" + CommandHelpText(command);
    return text;
}

int RunFolivraPack(const std::vector<std::string>& args) {
    // With no arguments there is no command to name, so Fail uses its "folivra-pack: " form.
    if (args.empty()) return Fail("", std::string(messages::kNoCommandGiven));
    if (IsHelp(args[0])) {
        std::cout << HelpText();
        return 0;
    }
    if (args[0] == "--version") {
        std::cout << "folivra-pack " << kProductVersion << "\n";
        return 0;
    }
    const auto& commands = Commands();
    const auto command = std::find_if(commands.begin(), commands.end(),
                                      [&](const CommandEntry& c) { return c.name == args[0]; });
    if (command == commands.end()) {
        return Fail("", messages::UnknownCommand(args[0]));
    }
    // A command's own help is shown only when the help word is the sole argument after the name.
    // "pack --help x" goes to the command, where the arguments are parsed like any others.
    if (args.size() == 2 && IsHelp(args[1])) {
        std::cout << CommandHelpText(*command);
        return 0;
    }
    // The command name is dropped, so each command sees only its own arguments.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    return Guarded(command->name, [&] { return command->run(rest); });
}

int Fail(const std::string& command, const std::string& message) {
    std::string line = command.empty() ? "folivra-pack: " : "folivra-pack " + command + ": ";
    // Newlines and carriage returns become spaces, so a multi-line exception text still prints as
    // one line.
    for (char c : message) line += (c == '\n' || c == '\r') ? ' ' : c;
    std::cerr << line << "\n";
    return 1;
}

}  // namespace folivra::pack
