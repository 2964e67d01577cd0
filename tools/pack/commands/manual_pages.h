#pragma once

#include <string>

// The manual pages and the bash completion, made from the command table so that they say what
// --help says. The build writes them with folivra-pack-docs.
namespace folivra::pack {

std::string PackManualPage();    // folivra-pack(1), in man(7) form
std::string ReaderManualPage();  // folivra-reader(1)
std::string BashCompletion();    // for /usr/share/bash-completion/completions/folivra-pack

}  // namespace folivra::pack
