/*
 * Turns a command's raw argument list into positional arguments and a map of options, checked
 * against that command's option specs. Every breach of the specs or of the positional count is
 * thrown as an Error with a message for the user.
 */
#include "arguments.h"

#include <algorithm>

#include "error.h"
#include "pack_messages.h"

namespace folivra::pack {

std::string Arguments::Value(const std::string& name, const std::string& otherwise) const {
    const auto it = options.find(name);
    return it == options.end() ? otherwise : it->second;
}

Arguments ParseArguments(const std::vector<std::string>& args,
                         const std::vector<OptionSpec>& options, std::size_t minPositional,
                         std::size_t maxPositional) {
    Arguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" or any argument not starting with '-' is positional, and so is everything
        // after "--", so "-x" placed there stays positional.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const auto option = std::find_if(options.begin(), options.end(),
                                         [&](const OptionSpec& s) { return s.name == arg; });
        if (option == options.end()) throw Error(messages::UnknownOption(arg));
        // Has is checked before storing, so a second "-o" is refused rather than silently
        // replacing the first value.
        if (parsed.Has(arg)) throw Error(messages::OptionGivenTwice(arg));
        if (!option->takesValue) {
            parsed.options[arg] = "";
        } else if (i + 1 < args.size()) {
            // The next argument is taken as the value even when it starts with '-', so "-o --all"
            // sets -o to "--all".
            parsed.options[arg] = args[++i];
        } else {
            throw Error(messages::OptionNeedsValue(arg));
        }
    }
    if (parsed.positional.size() < minPositional)
        throw Error(std::string(messages::kMissingArguments));
    // Only the first surplus argument is named: with max 1 and positional a, b, c, the message
    // names b.
    if (parsed.positional.size() > maxPositional) {
        throw Error(messages::UnexpectedArgument(parsed.positional[maxPositional]));
    }
    return parsed;
}

}  // namespace folivra::pack
