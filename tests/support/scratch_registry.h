#pragma once

#include <filesystem>
#include <string>

// A registry of the tests' own for as long as the object lives, so RegWriteString and
// RegReadString never touch the user's reading positions; one implementation per platform.
namespace folivra::testing {

class ScratchRegistry {
  public:
    ScratchRegistry();
    ~ScratchRegistry();
    ScratchRegistry(const ScratchRegistry&) = delete;
    ScratchRegistry& operator=(const ScratchRegistry&) = delete;

    // Where the store keeps its data (a file or a registry key), for messages.
    const std::string& Where() const { return where_; }

  private:
    std::string where_;
};

}  // namespace folivra::testing
