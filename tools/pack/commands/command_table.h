#pragma once

#include <string>
#include <vector>

#include "arguments.h"

namespace folivra::pack {

// One option of a command as the help, the manual page and the shell completion show it.
struct CommandOption {
    std::string name;   // "--reader"
    std::string value;  // "PROGRAM"; "" for a flag
    std::string help;   // one line
};

// One folivra-pack command: its name, the arguments it takes, what it does, its options, and its
// function. The table drives the dispatch, the help, the manual page and the shell completion.
struct CommandEntry {
    std::string name;
    std::string synopsis;  // the arguments after the name; "\n" starts another form
    std::string help;
    std::vector<CommandOption> options;
    int (*run)(const std::vector<std::string>& args);
};

const std::vector<CommandEntry>& Commands();
const CommandEntry& CommandNamed(const std::string& name);
// The options of the command in the form ParseArguments takes.
std::vector<OptionSpec> OptionsOf(const std::string& command);

inline constexpr const char* kProgramSummary = "Makes and inspects Folivra publications.";
std::string HelpText();
std::string CommandHelpText(const CommandEntry& command);

// The whole program: argv[1] picks the command. Returns the exit status.
int RunFolivraPack(const std::vector<std::string>& args);

// Prints "folivra-pack <command>: <message>" on one line to standard error; returns 1.
int Fail(const std::string& command, const std::string& message);

// Runs a command body, turning any error it throws into the one-line message and status 1.
template <typename Body>
int Guarded(const std::string& command, Body body) {
    try {
        return body();
    } catch (const std::exception& error) {
        return Fail(command, error.what());
    }
}

}  // namespace folivra::pack
