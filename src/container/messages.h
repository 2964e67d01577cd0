#pragma once

#include <string>
#include <string_view>

// The system's own message texts, kept in one place so the reader and the tools print the same
// words.
namespace folivra::messages {

// Appended to the executable path when the container file cannot be opened.
inline constexpr std::string_view kCouldNotBeOpened = " could not be opened.";
inline constexpr std::string_view kListLoadError = "List load error!";
inline constexpr std::string_view kStreamReadError = "Stream read error";
inline constexpr std::string_view kStreamWriteError = "Stream write error";

// "'<text>' is not a valid integer value"
inline std::string NotAValidInteger(std::string_view text) {
    std::string message = "'";
    message.append(text);
    message += "' is not a valid integer value";
    return message;
}

inline std::string CouldNotBeOpened(std::string_view path) {
    std::string message(path);
    message.append(kCouldNotBeOpened);
    return message;
}

// A file in the temporary folder that cannot be created (or whose name would leave the folder).
inline std::string CannotCreateFile(std::string_view path) {
    std::string message = "Cannot create file \"";
    message.append(path);
    message += "\".";
    return message;
}

}  // namespace folivra::messages
