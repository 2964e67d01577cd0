// What a publication tells a user to install, by the system /etc/os-release names.
#include "system_advice.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "front_messages.h"

namespace folivra {
namespace {

// Linear search for an exact match.
bool Has(const std::vector<std::string>& items, const std::string& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

// The cases show quoting with double quotes, single quotes or none, with the keys in any order and
// with extra keys ignored.
TEST(SystemAdviceTest, TheSystemIsTakenFromOsRelease) {
    const struct {
        const char* text;
        KnownSystem system;
    } cases[] = {
        {"PRETTY_NAME=\"Debian GNU/Linux 11 (bullseye)\"\nVERSION_ID=\"11\"\nID=debian\n",
         KnownSystem::Debian11},
        {"ID=debian\nVERSION_ID=\"12\"\nVERSION_CODENAME=bookworm\n", KnownSystem::Debian12},
        {"ID=debian\nVERSION_ID='13'\n", KnownSystem::Debian13},
        // Debian's testing release names no version.
        {"ID=debian\nVERSION_CODENAME=trixie\n", KnownSystem::Debian13},
        {"NAME=\"Ubuntu\"\nVERSION_ID=\"22.04\"\nID=ubuntu\nID_LIKE=debian\n",
         KnownSystem::Ubuntu2204},
        {"ID=ubuntu\nVERSION_ID=\"24.04\"\nVERSION_CODENAME=noble\n", KnownSystem::Ubuntu2404},
        // A derivative, by the release it is built on.
        {"ID=linuxmint\nVERSION_ID=\"22\"\nID_LIKE=\"ubuntu debian\"\nUBUNTU_CODENAME=noble\n",
         KnownSystem::Ubuntu2404},
        {"ID=fedora\nVERSION_ID=40\n", KnownSystem::Unknown},
        {"ID=debian\nVERSION_ID=\"10\"\n", KnownSystem::Unknown},
        {"IDENTITY=debian\nVERSION_ID=12\n", KnownSystem::Unknown},
        {"", KnownSystem::Unknown},
    };
    // Streams the text so that a failing case shows which os-release input it was.
    for (const auto& c : cases) EXPECT_EQ(IdentifySystem(c.text), c.system) << c.text;
}

TEST(SystemAdviceTest, ASmallPublicationNamesThePackagesOfItsSystem) {
    // Debian 13 ships Qt's SVG plug-ins apart from the SVG library.
    EXPECT_TRUE(Has(SmallPublicationPackages(KnownSystem::Debian13), "qt6-svg-plugins"));
    // On Debian 13 the SVG library and its plug-ins package are both listed.
    EXPECT_TRUE(Has(SmallPublicationPackages(KnownSystem::Debian13), "libqt6svg6"));
    // On these systems the WebEngine widgets package is listed, with no separate SVG plug-ins
    // package.
    for (const KnownSystem system : {KnownSystem::Debian12, KnownSystem::Ubuntu2404}) {
        EXPECT_TRUE(Has(SmallPublicationPackages(system), "libqt6webenginewidgets6"));
        EXPECT_FALSE(Has(SmallPublicationPackages(system), "qt6-svg-plugins"));
    }
    // No Qt 6 WebEngine new enough there: the portable form is the advice, no packages.
    for (const KnownSystem system : {KnownSystem::Debian11, KnownSystem::Ubuntu2204}) {
        EXPECT_TRUE(SmallPublicationPackages(system).empty());
        // The message takes the missing library, the system's display name and the package list;
        // with an empty list it must say what the system lacks and point to the portable form,
        // with no install command.
        const std::string message = front_messages::MissingLibraries(
            "libQt6WebEngineCore.so.6", SystemName(system), SmallPublicationPackages(system));
        EXPECT_NE(message.find(SystemName(system) + " does not offer"), std::string::npos);
        EXPECT_EQ(message.find("apt-get"), std::string::npos) << message;
        EXPECT_NE(message.find("portable form"), std::string::npos);
    }
    // An unknown system gets the libraries' names.
    const std::string unknown = front_messages::MissingLibraries(
        "libQt6WebEngineCore.so.6", "", SmallPublicationPackages(KnownSystem::Unknown));
    // The message names the missing library itself and gives no install command.
    EXPECT_NE(unknown.find("libQt6WebEngineCore.so.6"), std::string::npos);
    EXPECT_EQ(unknown.find("apt-get"), std::string::npos) << unknown;
}

TEST(SystemAdviceTest, APortablePublicationNamesTheBaseLibrariesPackages) {
    // Each library maps to its own package, and the order of the input is kept.
    EXPECT_EQ(PackagesOfLibraries(KnownSystem::Debian12, {"libXcomposite.so.1", "libcups.so.2"}),
              (std::vector<std::string>{"libxcomposite1", "libcups2"}));
    // An unknown system, or a library with no known package, gives an empty list and raises no
    // error.
    EXPECT_TRUE(PackagesOfLibraries(KnownSystem::Unknown, {"libX11.so.6"}).empty());
    EXPECT_TRUE(PackagesOfLibraries(KnownSystem::Debian12, {"libunknown.so.1"}).empty());
    // Runs the message once with one package and once with none.
    for (const auto& packages :
         {std::vector<std::string>{"libx11-6"}, std::vector<std::string>{}}) {
        const std::string message =
            front_messages::PortableMissingLibraries("libX11.so.6", packages);
        EXPECT_NE(message.find("libX11.so.6"), std::string::npos);
        // Never the small publication's advice: this one is portable already.
        EXPECT_EQ(message.find("portable form"), std::string::npos) << message;
        EXPECT_EQ(message.find("Qt"), std::string::npos) << message;
        // The install command appears exactly when packages are given, and it names each one after
        // apt-get install.
        EXPECT_EQ(message.find("apt-get install libx11-6") != std::string::npos, !packages.empty())
            << message;
    }
}

}  // namespace
}  // namespace folivra
