#include <stdlib.h>

#include <fstream>

#include "environment.h"

namespace folivra::testing {

// The C run time passes the change on to the process environment that the system calls read.
void SetEnv(const char* name, const std::optional<std::string>& value) {
    _putenv_s(name, value ? value->c_str() : "");
}

// The temporary folder is the one TMP names, lowered and with its "\".
std::string UseTempFolderIn(const std::filesystem::path& dir) {
    std::string folder = dir.string();
    SetEnv("TMP", folder);
    SetEnv("TEMP", folder);
    if (folder.back() != '\\') folder += '\\';
    for (char& c : folder) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folder;
}

// A folder cannot be made beneath a file.
UnusableTempFolder::UnusableTempFolder(const std::filesystem::path& dir) {
    const std::filesystem::path file = dir / "plain file";
    std::ofstream(file) << "x";
    Set("TMP", (file / "temp").string());
    Set("TEMP", (file / "temp").string());
}

}  // namespace folivra::testing
