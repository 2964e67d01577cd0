#pragma once

#include <string>
#include <string_view>

// The front program's messages, printed on standard error after the publication's path.
namespace folivra::front_messages {

inline constexpr std::string_view kNoReader = "this publication holds no reader program.";
inline constexpr std::string_view kRuntimeDamaged =
    "the reader's runtime in this publication is damaged; ask for a fresh copy of it.";
inline constexpr std::string_view kNoPlaceForRuntime =
    "the reader's runtime cannot be unpacked: neither the cache folder nor a temporary folder "
    "can be written";
// The Debian packages that give a small publication what it takes from the system (the
// reader's package's dependencies).
inline constexpr std::string_view kInstallCommand =
    "sudo apt-get install libqt6webenginewidgets6 libqt6webenginecore6-bin libqt6svg6 "
    "libqt6pdf6 libqt6printsupport6 libsqlite3-0 libgl1-mesa-dri fonts-dejavu-core";

inline std::string MissingLibraries(std::string_view list) {
    std::string message =
        "this publication needs Qt 6 WebEngine, which this system lacks (missing: ";
    message.append(list);
    message += ").\nInstall it with:\n  ";
    message.append(kInstallCommand);
    message +=
        "\nor ask the author for the portable form of this publication, which needs no "
        "installation.";
    return message;
}

inline std::string OutdatedLibraries(std::string_view list) {
    std::string message = "the libraries this publication needs are too old here (";
    message.append(list);
    message += ").\nUpdate them with:\n  ";
    message.append(kInstallCommand);
    message += "\nor ask the author for the portable form of this publication.";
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
