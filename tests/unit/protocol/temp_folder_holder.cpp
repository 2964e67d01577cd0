// A second reader for the special-folder tests: prints the folder SpecialFolder("TEMP") gives it
// and keeps it, as a running reader does, until its input ends.
#include <iostream>
#include <string>

#include "content_scheme.h"

int main() {
    std::cout << folivra::SpecialFolder("TEMP") << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
