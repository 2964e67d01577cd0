#pragma once

#include <string>
#include <string_view>
#include <vector>

// What to install, said for the system that /etc/os-release names: the Debian and Ubuntu
// releases whose packages are known here get an apt-get command, any other system the names of
// the libraries themselves.
namespace folivra {

enum class KnownSystem { Unknown, Debian11, Debian12, Debian13, Ubuntu2204, Ubuntu2404 };

// The system an os-release text describes (derivatives by the release they name as their base).
KnownSystem IdentifySystem(std::string_view osRelease);
// This machine's: /etc/os-release, else /usr/lib/os-release.
KnownSystem ThisSystem();
// "Debian 12"; empty for an unknown system.
std::string SystemName(KnownSystem system);

// The packages that give a small publication what it takes from the system (the reader's
// package's dependencies); empty where the system offers no Qt WebEngine new enough.
std::vector<std::string> SmallPublicationPackages(KnownSystem system);
// The packages that hold these libraries there; empty when the system is unknown or a library
// is not one a portable publication takes from the system.
std::vector<std::string> PackagesOfLibraries(KnownSystem system,
                                             const std::vector<std::string>& libraries);

}  // namespace folivra
