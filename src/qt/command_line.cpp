/*
 * Recognises the command-line switches of a COM server. ParseComServerSwitch matches a single
 * argument against a fixed table of names. IsRegistrationOnlyStart runs each argument after the
 * program name through it and looks for a register or unregister switch.
 */
#include "command_line.h"

#include <array>
#include <utility>

namespace folivra {

ComServerSwitch ParseComServerSwitch(const QString& argument) {
    static const std::array<std::pair<const char*, ComServerSwitch>, 4> kSwitches{{
        {"REGSERVER", ComServerSwitch::RegServer},
        {"UNREGSERVER", ComServerSwitch::UnregServer},
        {"AUTOMATION", ComServerSwitch::Automation},
        {"EMBEDDING", ComServerSwitch::Embedding},
    }};
    // A lone "/" or "-" is no switch, and neither is a word without one of those prefixes;
    // "/Embedding" gives the name "Embedding", which the table matches in any letter case.
    if (argument.size() < 2 || (argument[0] != u'/' && argument[0] != u'-')) {
        return ComServerSwitch::None;
    }
    const QString name = argument.mid(1);
    for (const auto& [text, value] : kSwitches) {
        if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return ComServerSwitch::None;
}

bool IsRegistrationOnlyStart(const QStringList& arguments) {
    // Starts at 1 because the first argument is the program itself.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const ComServerSwitch found = ParseComServerSwitch(arguments[i]);
        if (found == ComServerSwitch::RegServer || found == ComServerSwitch::UnregServer) {
            return true;
        }
    }
    return false;
}

}  // namespace folivra
