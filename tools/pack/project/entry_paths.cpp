#include "entry_paths.h"

#include "code_page.h"
#include "error.h"
#include "pack_messages.h"

namespace folivra::pack {

std::vector<std::string> EntryPathComponents(const std::string& key, const std::string& keyPrefix) {
    if (key.compare(0, keyPrefix.size(), keyPrefix) != 0) {
        throw Error(messages::EntryNotUnderBasePath(AnsiToUtf8(key)));
    }
    std::vector<std::string> components;
    std::size_t start = keyPrefix.size();
    for (;;) {
        const std::size_t end = key.find('/', start);
        const std::string component = key.substr(start, end - start);
        if (component.empty() || component == "." || component == "..") {
            throw Error(messages::EntryNameLeavesFolder(AnsiToUtf8(key)));
        }
        components.push_back(AnsiToUtf8(component));
        if (end == std::string::npos) return components;
        start = end + 1;
    }
}

}  // namespace folivra::pack
