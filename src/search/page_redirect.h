#pragma once

#include <optional>
#include <string_view>

namespace folivra {

// A page that sends the reader elsewhere at once has nothing to find: its target is indexed in
// its own right. Such a page declares <meta http-equiv="refresh" content="0; url=target">, with
// a delay of at most kMaxRedirectDelay seconds, and holds little text besides (a link to the
// target, "Redirecting…"): no more than kMaxRedirectText bytes of headings and body.
inline constexpr unsigned kMaxRedirectDelay = 5;
inline constexpr std::size_t kMaxRedirectText = 1024;

// The delay in seconds of a refresh declaration's content ("0;URL='a.html'", "3, url=b.htm")
// when it names a target, or nullopt (no target, or not a refresh declaration).
std::optional<unsigned> RefreshDelay(std::string_view content);

}  // namespace folivra
