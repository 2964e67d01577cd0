/*
 * Finds --json among the options before any "--", and prints ordered JSON documents indented by
 * two spaces on standard output.
 */
#include "json_output.h"

#include <algorithm>
#include <iostream>

namespace folivra::pack {

bool WantsJson(const std::vector<std::string>& args) {
    const auto end = std::find(args.begin(), args.end(), "--");
    return std::find(args.begin(), end, "--json") != end;
}

void PrintJson(const Json& document) {
    std::cout << document.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace folivra::pack
