/*
 * Lists the index lines of one publication, in the order they are stored. The output is either
 * text columns or a JSON object that holds the publication path and one entry per index line.
 */
#include <iomanip>
#include <iostream>

#include "arguments.h"
#include "code_page.h"
#include "command_table.h"
#include "commands.h"
#include "json_output.h"
#include "publication_reader.h"

namespace folivra::pack {

// One line per index line, in store order: position, size, lookup key.
int CommandList(const std::vector<std::string>& args) {
    // JSON mode is read from the raw arguments before they are parsed, and the same flag goes to
    // GuardedJson.
    const bool json = WantsJson(args);
    return GuardedJson("list", json, [&] {
        const Arguments parsed = ParseArguments(args, OptionsOf("list"), 1, 1);
        const Publication publication = OpenPublication(parsed.positional[0]);
        if (json) {
            Json entries = Json::array();
            for (const IndexEntry& entry : publication.entries) {
                entries.push_back({{"position", entry.position},
                                   {"size", entry.size},
                                   {"key", AnsiToUtf8(entry.key)}});
            }
            PrintJson({{"publication", publication.path}, {"entries", std::move(entries)}});
            return 0;
        }
        for (const IndexEntry& entry : publication.entries) {
            // The position and size are right-aligned in 12 and 11 columns, so the keys line up
            // after two spaces.
            std::cout << std::setw(12) << entry.position << ' ' << std::setw(11) << entry.size
                      << "  " << AnsiToUtf8(entry.key) << '\n';
        }
        return 0;
    });
}

}  // namespace folivra::pack
