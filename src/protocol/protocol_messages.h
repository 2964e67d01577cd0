#pragma once

#include <string>
#include <string_view>

// The content delivery's message texts: the temporary folder and the files written there.
namespace folivra::messages {

// A file in the temporary folder that cannot be created (or whose name would leave the folder).
inline std::string CannotCreateFile(std::string_view path) {
    std::string message = "Cannot create file \"";
    message.append(path);
    message += "\".";
    return message;
}

// No private temporary folder can be made for the reader's files.
inline std::string TemporaryFolderUnusable(std::string_view path, std::string_view reason) {
    std::string message = "The temporary folder ";
    message.append(path);
    message += " cannot be used: ";
    message.append(reason);
    message += '.';
    return message;
}

}  // namespace folivra::messages
