#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "command_table.h"

// The --json form of list, info, check and verify: one JSON document on standard output, also
// for a failure ({"error": "<message>"}, with the usual line on standard error and status 1).
// The shapes are described in docs/json.md.
namespace folivra::pack {

using Json = nlohmann::ordered_json;

// Whether --json stands among the options (before a "--").
bool WantsJson(const std::vector<std::string>& args);

// Prints the document on standard output. Text that is not UTF-8 is shown with replacement
// characters rather than failing.
void PrintJson(const Json& document);

// As Guarded; with json, a failure also prints {"error": "<message>"}.
template <typename Body>
int GuardedJson(const std::string& command, bool json, Body body) {
    try {
        return body();
    } catch (const std::exception& error) {
        if (json) PrintJson(Json{{"error", error.what()}});
        return Fail(command, error.what());
    }
}

}  // namespace folivra::pack
