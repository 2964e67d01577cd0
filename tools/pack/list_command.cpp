#include <iomanip>
#include <iostream>

#include "arguments.h"
#include "code_page.h"
#include "command_table.h"
#include "commands.h"
#include "publication_reader.h"

namespace folivra::pack {

// One line per index line, in store order: position, size, lookup key.
int CommandList(const std::vector<std::string>& args) {
    return Guarded("list", [&] {
        const Arguments parsed = ParseArguments(args, {}, 1, 1);
        const Publication publication = OpenPublication(parsed.positional[0]);
        for (const IndexEntry& entry : publication.entries) {
            std::cout << std::setw(12) << entry.position << ' ' << std::setw(11) << entry.size
                      << "  " << AnsiToUtf8(entry.key) << '\n';
        }
        return 0;
    });
}

}  // namespace folivra::pack
