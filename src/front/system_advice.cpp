/*
 * Works out which known Debian or Ubuntu release an os-release text describes, and turns that
 * release into the package names to advise. IdentifySystem reads single fields with Field and
 * matches them against the release numbers and code names in UbuntuRelease and DebianRelease;
 * ThisSystem feeds it the machine's own file. SmallPublicationPackages and PackagesOfLibraries
 * take the resulting KnownSystem, and an empty list from either means no package advice can be
 * given for that system.
 */
#include "system_advice.h"

#include <fstream>
#include <map>
#include <sstream>

namespace folivra {
namespace {

// One "KEY=value" of os-release, its quotes removed.
std::string Field(std::string_view text, std::string_view key) {
    std::istringstream lines{std::string(text)};
    std::string line;
    // The first line whose key matches wins; a missing key and a key with an empty value both give
    // "".
    while (std::getline(lines, line)) {
        // The "=" check keeps "ID" from matching "ID_LIKE=debian", and a line no longer than the
        // key cannot hold a value.
        if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0 ||
            line[key.size()] != '=') {
            continue;
        }
        std::string value = line.substr(key.size() + 1);
        // Quotes go only when the same kind stands at both ends: "\"12\"" gives "12", while
        // "\"12'" is kept as it is.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        return value;
    }
    return {};
}

KnownSystem UbuntuRelease(std::string_view version) {
    if (version == "22.04" || version == "jammy") return KnownSystem::Ubuntu2204;
    if (version == "24.04" || version == "noble") return KnownSystem::Ubuntu2404;
    return KnownSystem::Unknown;
}

KnownSystem DebianRelease(std::string_view version) {
    if (version == "11" || version == "bullseye") return KnownSystem::Debian11;
    if (version == "12" || version == "bookworm") return KnownSystem::Debian12;
    if (version == "13" || version == "trixie") return KnownSystem::Debian13;
    return KnownSystem::Unknown;
}

// The Debian packages of the libraries a portable publication takes from the system
// (docs/platform.md, "The desktop's base"); Debian 13 and Ubuntu 24.04 install the renamed
// packages of the 64-bit time transition for the old names.
const std::map<std::string_view, std::string_view>& BasePackages() {
    // A function-local static, so the map is built once, at the first call.
    static const std::map<std::string_view, std::string_view> packages = {
        {"libEGL.so.1", "libegl1"},
        {"libGL.so.1", "libgl1"},
        {"libGLX.so.0", "libglx0"},
        {"libX11-xcb.so.1", "libx11-xcb1"},
        {"libX11.so.6", "libx11-6"},
        {"libXcomposite.so.1", "libxcomposite1"},
        {"libXdamage.so.1", "libxdamage1"},
        {"libXext.so.6", "libxext6"},
        {"libXfixes.so.3", "libxfixes3"},
        {"libXrandr.so.2", "libxrandr2"},
        {"libXrender.so.1", "libxrender1"},
        {"libXtst.so.6", "libxtst6"},
        {"libcups.so.2", "libcups2"},
        {"libdbus-1.so.3", "libdbus-1-3"},
        {"libexpat.so.1", "libexpat1"},
        {"libfontconfig.so.1", "libfontconfig1"},
        {"libfreetype.so.6", "libfreetype6"},
        {"libxcb-glx.so.0", "libxcb-glx0"},
        {"libxcb-randr.so.0", "libxcb-randr0"},
        {"libxcb-render.so.0", "libxcb-render0"},
        {"libxcb-shape.so.0", "libxcb-shape0"},
        {"libxcb-shm.so.0", "libxcb-shm0"},
        {"libxcb-sync.so.1", "libxcb-sync1"},
        {"libxcb-util.so.1", "libxcb-util1"},
        {"libxcb-xfixes.so.0", "libxcb-xfixes0"},
        {"libxcb.so.1", "libxcb1"},
        {"libz.so.1", "zlib1g"},
        {"libstdc++.so.6", "libstdc++6"},
        {"libgcc_s.so.1", "libgcc-s1"},
    };
    return packages;
}

}  // namespace

KnownSystem IdentifySystem(std::string_view osRelease) {
    const std::string id = Field(osRelease, "ID");
    // Debian's testing release names only its code name.
    if (id == "debian") {
        // Release numbers are tried before code names: a testing system with no VERSION_ID but
        // VERSION_CODENAME=trixie gives Debian13.
        const KnownSystem system = DebianRelease(Field(osRelease, "VERSION_ID"));
        return system != KnownSystem::Unknown ? system
                                              : DebianRelease(Field(osRelease, "VERSION_CODENAME"));
    }
    // An unrecognised Ubuntu VERSION_ID gives Unknown at once, with no fallback to the code name.
    if (id == "ubuntu") return UbuntuRelease(Field(osRelease, "VERSION_ID"));
    // A derivative names the release it is built on (Linux Mint, Pop!_OS, elementary OS).
    if (const std::string base = Field(osRelease, "UBUNTU_CODENAME"); !base.empty()) {
        return UbuntuRelease(base);
    }
    if (const std::string base = Field(osRelease, "DEBIAN_CODENAME"); !base.empty()) {
        return DebianRelease(base);
    }
    return KnownSystem::Unknown;
}

KnownSystem ThisSystem() {
    // The first file that opens decides: if /etc/os-release opens but names no known release,
    // /usr/lib/os-release is not read.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream file(path);
        if (!file) continue;
        std::ostringstream text;
        text << file.rdbuf();
        return IdentifySystem(text.str());
    }
    return KnownSystem::Unknown;
}

std::string SystemName(KnownSystem system) {
    switch (system) {
        case KnownSystem::Debian11:
            return "Debian 11";
        case KnownSystem::Debian12:
            return "Debian 12";
        case KnownSystem::Debian13:
            return "Debian 13";
        case KnownSystem::Ubuntu2204:
            return "Ubuntu 22.04";
        case KnownSystem::Ubuntu2404:
            return "Ubuntu 24.04";
        case KnownSystem::Unknown:
            break;
    }
    // Unknown, and any value outside the enumerators, gives "".
    return {};
}

std::vector<std::string> SmallPublicationPackages(KnownSystem system) {
    // Debian 11 has no Qt 6; Ubuntu 22.04's Qt 6.2 and its C library are older than the reader's.
    if (system == KnownSystem::Unknown || system == KnownSystem::Debian11 ||
        system == KnownSystem::Ubuntu2204) {
        return {};
    }
    std::vector<std::string> packages = {"libqt6webenginewidgets6",
                                         "libqt6webenginecore6-bin",
                                         "libqt6svg6",
                                         "libqt6pdf6",
                                         "libqt6printsupport6",
                                         "libsqlite3-0",
                                         "libgl1-mesa-dri",
                                         "fonts-dejavu-core"};
    // Debian 13 moved Qt's SVG image and icon plug-ins out of libqt6svg6.
    if (system == KnownSystem::Debian13) packages.insert(packages.begin() + 3, "qt6-svg-plugins");
    return packages;
}

std::vector<std::string> PackagesOfLibraries(KnownSystem system,
                                             const std::vector<std::string>& libraries) {
    // Every known release shares the one library-to-package table.
    if (system == KnownSystem::Unknown) return {};
    std::vector<std::string> packages;
    for (const std::string& library : libraries) {
        const auto it = BasePackages().find(library);
        // A single library missing from the table empties the whole answer rather than giving a
        // partial list. Otherwise the packages follow the libraries' order, repeated for repeated
        // libraries; an empty library list gives an empty result.
        if (it == BasePackages().end()) return {};
        packages.emplace_back(it->second);
    }
    return packages;
}

}  // namespace folivra
