#pragma once

#include <string>
#include <vector>

// The folivra-pack commands. Each takes the arguments after its own name, prints its output to
// standard output, a one-line message to standard error on failure, and returns the exit status.
namespace folivra::pack {

int CommandNew(const std::vector<std::string>& args);
int CommandPack(const std::vector<std::string>& args);
int CommandRun(const std::vector<std::string>& args);
int CommandList(const std::vector<std::string>& args);
int CommandExtract(const std::vector<std::string>& args);
int CommandVerify(const std::vector<std::string>& args);
int CommandInfo(const std::vector<std::string>& args);
int CommandCheck(const std::vector<std::string>& args);

}  // namespace folivra::pack
