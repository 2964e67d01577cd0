// Test helper: writes the string values "<prefix>-<i>" := "value <prefix>-<i>" for i from 0 under
// one key of the store named by FOLIVRA_REGISTRY, COUNT of them (0: until killed).
//   folivra_registry_writer KEY PREFIX COUNT
#include <cstdio>
#include <cstdlib>
#include <string>

#include "registry.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s KEY PREFIX COUNT\n", argv[0]);
        return 2;
    }
    const std::string key = argv[1];
    const std::string prefix = argv[2];
    const long count = std::strtol(argv[3], nullptr, 10);
    for (long i = 0; count == 0 || i < count; ++i) {
        const std::string name = prefix + "-" + std::to_string(i);
        if (!folivra::RegWriteString(key, name, "value " + name,
                                     folivra::RegistryHive::LocalMachine)) {
            std::fprintf(stderr, "write %s failed\n", name.c_str());
            return 1;
        }
    }
    return 0;
}
