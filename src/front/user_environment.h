#pragma once

#include <string>
#include <vector>

// The environment the user started a publication with. The front program points the reader at
// its runtime (LD_LIBRARY_PATH, the web engine's paths) and the reader sets variables of the web
// engine; programs the reader starts on the desktop (the web browser, the mail program) must get
// none of that. So whoever changes a variable first keeps the user's own value of it:
//
//   FOLIVRA_USER_CHANGED   the names of the variables changed, separated by ":"
//   FOLIVRA_USER_<name>    the user's value of each that was set ("" counts as set)
//
// and UserEnvironment() puts it all back.
namespace folivra {

// Keeps the user's value of the variable before it is changed; a variable kept before keeps its
// first value. Names are of letters, digits and "_".
void KeepUserVariable(const std::string& name);

// The user's own environment, from this process's ("name=value" each): each kept variable as
// the user had it, without the bookkeeping above and without the publication's handover to the
// reader.
std::vector<std::string> UserEnvironment();

}  // namespace folivra
