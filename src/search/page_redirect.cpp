/*
 * Parses the content of a refresh declaration: optional spaces, the delay's digits, then a ';' or
 * ',', then an optional url= and a quoted or bare target. It gives the delay only when it finds
 * both digits and a non-empty target.
 */
#include "page_redirect.h"

#include "text_rules.h"

namespace folivra {

std::optional<unsigned> RefreshDelay(std::string_view content) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    std::size_t at = 0;
    while (at < content.size() && space(content[at])) ++at;
    unsigned delay = 0;
    std::size_t digits = 0;
    for (; at < content.size() && content[at] >= '0' && content[at] <= '9'; ++at, ++digits) {
        // Digits stop counting once the delay reaches 100,000, so a long run cannot overflow.
        if (delay < 100000) delay = delay * 10 + static_cast<unsigned>(content[at] - '0');
    }
    while (at < content.size() && content[at] != ';' && content[at] != ',') {
        if (!space(content[at]) && content[at] != '.') return std::nullopt;  // "0.5" reads as 0
        ++at;
    }
    if (digits == 0 || at == content.size()) return std::nullopt;  // no delay, or no target
    ++at;
    while (at < content.size() && space(content[at])) ++at;
    std::string_view rest = content.substr(at);
    // url counts only with = after it; otherwise the whole rest is the target, so 0; urlpage gives
    // 0.
    if (LowerAscii(rest.substr(0, 3)) == "url") {
        std::size_t equals = 3;
        while (equals < rest.size() && space(rest[equals])) ++equals;
        if (equals < rest.size() && rest[equals] == '=') rest.remove_prefix(equals + 1);
    }
    while (!rest.empty() && (space(rest.front()) || rest.front() == '\'' || rest.front() == '"'))
        rest.remove_prefix(1);
    while (!rest.empty() && (space(rest.back()) || rest.back() == '\'' || rest.back() == '"'))
        rest.remove_suffix(1);
    // 3; or 5; url='' has no target and gives nullopt.
    if (rest.empty()) return std::nullopt;
    return delay;
}

}  // namespace folivra
