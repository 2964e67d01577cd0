#pragma once

#include <string>
#include <string_view>
#include <vector>

// The front program's messages, printed on standard error after the publication's path.
namespace folivra::front_messages {

inline constexpr std::string_view kNoReader = "this publication holds no reader program.";
inline constexpr std::string_view kReaderDamaged =
    "this publication is damaged: its reader program is cut short or altered; ask for a fresh "
    "copy of it.";
// After the container's own message, when the file ends before its trailer or its trailer or
// index points past its end.
inline constexpr std::string_view kIncomplete =
    "this publication is incomplete or damaged (most often a download or a copy that stopped "
    "early); fetch it again.";
inline constexpr std::string_view kRuntimeDamaged =
    "the reader's runtime in this publication is damaged; ask for a fresh copy of it.";
inline constexpr std::string_view kNoPlaceForRuntime =
    "the reader's runtime cannot be unpacked: neither the cache folder nor a temporary folder "
    "can be written";
inline constexpr std::string_view kPortableForm =
    "ask the author for the portable form of this publication, which needs no installation.";

// "sudo apt-get install a b c"
inline std::string InstallCommand(const std::vector<std::string>& packages) {
    std::string command = "sudo apt-get install";
    for (const std::string& package : packages) command += " " + package;
    return command;
}

// A small publication takes Qt 6 WebEngine from the system. packages: what to install there
// (empty where the system offers none new enough, or is not known); system: its name, or empty.
inline std::string MissingLibraries(std::string_view list, std::string_view system,
                                    const std::vector<std::string>& packages) {
    std::string message = "this publication needs Qt 6 WebEngine";
    if (!packages.empty()) {
        message += ", which this system lacks (missing: ";
        message.append(list);
        message += ").\nInstall it with:\n  " + InstallCommand(packages) + "\nor ";
    } else if (!system.empty()) {
        message += " 6.4 or newer, which ";
        message.append(system);
        message += " does not offer (missing: ";
        message.append(list);
        message += ").\nPlease ";
    } else {
        message += " 6.4 or newer, which this system lacks (missing: ";
        message.append(list);
        message += ").\nInstall these libraries with the system's package manager, or ";
    }
    message.append(kPortableForm);
    return message;
}

inline std::string OutdatedLibraries(std::string_view list, std::string_view system,
                                     const std::vector<std::string>& packages) {
    std::string message = "the libraries this publication needs are too old here (";
    message.append(list);
    if (!packages.empty()) {
        message += ").\nUpdate them with:\n  " + InstallCommand(packages) + "\nor ";
    } else if (!system.empty()) {
        message += "), and ";
        message.append(system);
        message += " offers no newer ones.\nPlease ";
    } else {
        message += ").\nUpdate them with the system's package manager, or ";
    }
    message.append(kPortableForm);
    return message;
}

// A portable publication carries Qt and takes only the desktop's base from the system
// (docs/platform.md); packages: the system's packages of the libraries, empty when not known.
inline std::string PortableMissingLibraries(std::string_view list,
                                            const std::vector<std::string>& packages) {
    std::string message =
        "this publication takes the libraries that every desktop has from the system, and this "
        "system lacks some of them (missing: ";
    message.append(list);
    message += ").\nInstall them ";
    message += packages.empty() ? "with the system's package manager"
                                : "with:\n  " + InstallCommand(packages) + "\n";
    message += packages.empty() ? " and open it again." : "and open it again.";
    return message;
}

inline std::string PortableOutdatedLibraries(std::string_view list,
                                             const std::vector<std::string>& packages) {
    std::string message =
        "this publication takes the libraries that every desktop has from the system, and some "
        "of this system's are too old (";
    message.append(list);
    message += ").\nUpdate them ";
    message += packages.empty() ? "with the system's package manager"
                                : "with:\n  " + InstallCommand(packages) + "\n";
    message += packages.empty() ? " and open it again." : "and open it again.";
    return message;
}

inline std::string OldCLibrary(std::string_view needed, std::string_view found) {
    std::string message = "this publication needs the GNU C library ";
    message.append(needed);
    message += " or newer; this system has ";
    message.append(found);
    message += ". It opens on a newer system (Debian 12, Ubuntu 22.10 or later).";
    return message;
}

inline std::string CannotStart(std::string_view reason) {
    std::string message = "the reader cannot be started: ";
    message.append(reason);
    message += ".";
    return message;
}

}  // namespace folivra::front_messages
