#pragma once

#include <map>
#include <string>
#include <vector>

namespace folivra::pack {

// One option of a command: "--name" or "-n"; flags take no value.
struct OptionSpec {
    std::string name;
    bool takesValue = true;
};

struct Arguments {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;  // flags map to ""

    bool Has(const std::string& name) const { return options.count(name) != 0; }
    std::string Value(const std::string& name, const std::string& otherwise = "") const;
};

// Splits a command's arguments into options and positional arguments. Throws Error for an unknown
// option, an option given twice, a missing value, or a positional count outside [min, max].
Arguments ParseArguments(const std::vector<std::string>& args,
                         const std::vector<OptionSpec>& options, std::size_t minPositional,
                         std::size_t maxPositional);

}  // namespace folivra::pack
