// The SQLite store of a scratch registry: a file in a fresh folder, named by FOLIVRA_REGISTRY.
#include <random>

#include "environment.h"
#include "registry.h"
#include "scratch_registry.h"

namespace folivra::testing {
namespace fs = std::filesystem;

ScratchRegistry::ScratchRegistry() {
    fs::path folder;
    std::random_device random;
    do {
        folder = fs::temp_directory_path() / ("folivra-registry-" + std::to_string(random()));
    } while (!fs::create_directory(folder));
    where_ = (folder / "registry.sqlite3").string();
    SetEnv(kRegistryFileVariable, where_);
}

ScratchRegistry::~ScratchRegistry() {
    SetEnv(kRegistryFileVariable, std::nullopt);
    std::error_code ignored;
    fs::remove_all(fs::path(where_).parent_path(), ignored);
}

}  // namespace folivra::testing
