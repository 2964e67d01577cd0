#pragma once

#include <string>
#include <vector>

namespace folivra::pack {

// One folivra-pack command: its name, the arguments it takes, what it does, and its function.
// The table drives both the dispatch and the help.
struct CommandEntry {
    std::string name;
    std::string synopsis;
    std::string help;
    int (*run)(const std::vector<std::string>& args);
};

const std::vector<CommandEntry>& Commands();
std::string HelpText();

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
