// folivra-pack-docs: writes folivra-pack(1), folivra-reader(1) or the bash completion into a file,
// for the build and the package; it is not installed.
#include <fstream>
#include <iostream>
#include <string>

#include "manual_pages.h"
#include "pack_messages.h"

int main(int argc, char** argv) {
    const std::string what = argc == 3 ? argv[1] : "";
    std::string text;
    if (what == "folivra-pack.1") {
        text = folivra::pack::PackManualPage();
    } else if (what == "folivra-reader.1") {
        text = folivra::pack::ReaderManualPage();
    } else if (what == "bash-completion") {
        text = folivra::pack::BashCompletion();
    } else {
        std::cerr
            << "usage: folivra-pack-docs folivra-pack.1|folivra-reader.1|bash-completion FILE\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << text;
    out.close();
    if (!out) std::cerr << "folivra-pack-docs: " << folivra::messages::CannotWrite(argv[2]) << "\n";
    return out ? 0 : 1;
}
