/*
 * Saves a variable's user value before the front program or reader changes it, and rebuilds the
 * user's environment from what was saved. All of this state lives in the process environment, so
 * it is passed on to the programs started from here. KeepUserVariable has to be called before the
 * variable is set.
 */
#include "user_environment.h"

#include <cstdlib>
#include <string_view>

extern char** environ;

namespace folivra {
namespace {

constexpr const char* kChangedVariable = "FOLIVRA_USER_CHANGED";
constexpr std::string_view kSavedPrefix = "FOLIVRA_USER_";
// The handover from the front program to the reader (runtime_names.h), and the bookkeeping.
constexpr std::string_view kPrivatePrefixes[] = {"FOLIVRA_USER_", "FOLIVRA_PUBLICATION",
                                                 "FOLIVRA_RUNTIME_HOLD_FD"};

std::vector<std::string> ChangedNames() {
    std::vector<std::string> names;
    const char* list = std::getenv(kChangedVariable);
    std::string_view rest = list ? list : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        // Empty pieces are skipped: "A::B:" gives A and B.
        if (colon != 0) names.emplace_back(rest.substr(0, colon));
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return names;
}

bool Contains(const std::vector<std::string>& names, std::string_view name) {
    for (const std::string& item : names) {
        if (item == name) return true;
    }
    return false;
}

}  // namespace

void KeepUserVariable(const std::string& name) {
    const std::vector<std::string> changed = ChangedNames();
    // A name that is already listed keeps the value saved the first time.
    if (Contains(changed, name)) return;
    // An unset variable is only listed, so UserEnvironment leaves it unset.
    if (const char* value = std::getenv(name.c_str())) {
        setenv((std::string(kSavedPrefix) + name).c_str(), value, 1);
    }
    const char* list = std::getenv(kChangedVariable);
    const std::string names = list && *list ? std::string(list) + ":" + name : name;
    setenv(kChangedVariable, names.c_str(), 1);
}

std::vector<std::string> UserEnvironment() {
    const std::vector<std::string> changed = ChangedNames();
    std::vector<std::string> result;
    for (char* const* entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        // An entry without "=" is taken whole as its name.
        const std::string_view name = text.substr(0, text.find('='));
        bool keep = !Contains(changed, name);
        for (const std::string_view prefix : kPrivatePrefixes) {
            // Matched as a prefix: FOLIVRA_PUBLICATION also covers FOLIVRA_PUBLICATION_FD.
            if (name.substr(0, prefix.size()) == prefix) keep = false;
        }
        if (keep) result.emplace_back(text);
    }
    // The saved values come after the kept entries, in the order the names were listed.
    for (const std::string& name : changed) {
        if (const char* value = std::getenv((std::string(kSavedPrefix) + name).c_str())) {
            result.push_back(name + "=" + value);
        }
    }
    return result;
}

}  // namespace folivra
