/*
 * Runs the check command. It loads the settings and a store query from a publication, a source
 * folder or a settings file, and puts the loader's own findings ahead of CheckSettings'. Each
 * finding is printed in UTF-8, followed by a count line.
 */
#include <iostream>

#include "arguments.h"
#include "code_page.h"
#include "command_table.h"
#include "commands.h"
#include "publication_check.h"
#include "settings_source.h"

namespace folivra::pack {

// Prints every finding, then a summary; the status is 1 when any finding is an error.
int CommandCheck(const std::vector<std::string>& args) {
    return Guarded("check", [&] {
        const Arguments parsed = ParseArguments(args, {}, 1, 1);
        const SettingsSource source = LoadSettingsSource(parsed.positional[0]);
        // The loader's findings go first, so problems reading the source come before the settings
        // findings.
        std::vector<CheckFinding> findings = source.findings;
        for (CheckFinding& finding : CheckSettings(source.settings, source.inStore)) {
            findings.push_back(std::move(finding));
        }
        std::size_t errors = 0;
        for (const CheckFinding& finding : findings) {
            // Findings hold code-page text and are converted to UTF-8 for the terminal.
            std::cout << AnsiToUtf8(FormatFinding(finding)) << '\n';
            if (finding.severity == Severity::Error) ++errors;
        }
        const std::size_t warnings = findings.size() - errors;
        if (findings.empty()) {
            std::cout << "no problems found\n";
        } else {
            // For example, "1 error, 2 warnings"; a run with warnings only still returns 0.
            std::cout << errors << (errors == 1 ? " error, " : " errors, ") << warnings
                      << (warnings == 1 ? " warning\n" : " warnings\n");
        }
        return errors > 0 ? 1 : 0;
    });
}

}  // namespace folivra::pack
