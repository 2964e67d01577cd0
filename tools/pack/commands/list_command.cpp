#include <iomanip>
#include <iostream>

#include "arguments.h"
#include "code_page.h"
#include "command_table.h"
#include "commands.h"
#include "file_index.h"
#include "json_output.h"
#include "publication_reader.h"
#include "reserved_names.h"

namespace folivra::pack {

namespace {

// Whether the entry's key names a reserved store name under the publication's base path.
bool IsReserved(const Publication& publication, const IndexEntry& entry) {
    const std::string prefix = LookupKey(publication.basePath, "");
    return entry.key.starts_with(prefix) &&
           IsReservedStoreName(std::string_view(entry.key).substr(prefix.size()));
}

}  // namespace

// One line per index line, in store order: position, size, lookup key, and "(reserved)" after an
// entry of the reader's own.
int CommandList(const std::vector<std::string>& args) {
    const bool json = WantsJson(args);
    return GuardedJson("list", json, [&] {
        const Arguments parsed = ParseArguments(args, OptionsOf("list"), 1, 1);
        const Publication publication = OpenPublication(parsed.positional[0]);
        if (json) {
            Json entries = Json::array();
            for (const IndexEntry& entry : publication.entries) {
                Json item = {{"position", entry.position},
                             {"size", entry.size},
                             {"key", AnsiToUtf8(entry.key)}};
                if (IsReserved(publication, entry)) item["reserved"] = true;
                entries.push_back(std::move(item));
            }
            PrintJson({{"publication", publication.path}, {"entries", std::move(entries)}});
            return 0;
        }
        for (const IndexEntry& entry : publication.entries) {
            std::cout << std::setw(12) << entry.position << ' ' << std::setw(11) << entry.size
                      << "  " << AnsiToUtf8(entry.key)
                      << (IsReserved(publication, entry) ? "  (reserved)" : "") << '\n';
        }
        return 0;
    });
}

}  // namespace folivra::pack
