/*
 * Passes the command-line words after the program name to RunFolivraPack.
 */
#include <string>
#include <vector>

#include "command_table.h"

int main(int argc, char** argv) {
    return folivra::pack::RunFolivraPack(std::vector<std::string>(argv + 1, argv + argc));
}
