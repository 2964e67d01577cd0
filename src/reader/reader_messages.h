#pragma once

#include <string_view>

// The reader window's message texts.
namespace folivra::messages {

// The system's text for a failure it does not describe further (a history step with no page).
inline constexpr std::string_view kUnspecifiedError = "Unspecified error";

}  // namespace folivra::messages
