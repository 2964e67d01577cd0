#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The content delivery's message texts: the temporary folder and the files written there.
namespace folivra::messages {

// The text of the reader's own page in place of a damaged one; name is the page's store path.
inline std::string PartIsDamaged(std::string_view name) {
    std::string message = "This part of the publication is damaged (";
    message.append(name);
    message += ')';
    return message;
}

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

// A file that would make the reader's files in its temporary folder take more than limit bytes.
inline std::string TemporaryFilesOverLimit(std::string_view name, std::uint64_t limit) {
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    const std::string amount = limit % kMiB == 0 ? std::to_string(limit / kMiB) + " MiB"
                                                 : std::to_string(limit) + " bytes";
    std::string message = "Cannot write \"";
    message.append(name);
    message += "\" to the temporary folder: the reader's files there would take more than ";
    message += amount;
    message += '.';
    return message;
}

}  // namespace folivra::messages
