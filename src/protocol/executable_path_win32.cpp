// The running program's path on Windows: the file name of the process's main module, in the
// system's 8-bit code page, as the other 8-bit file calls expect it.
#include <windows.h>

#include <string>

#include "platform_folders.h"

namespace folivra::platform {

std::string ExecutablePath() {
    std::string buffer(MAX_PATH, '\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD n = GetModuleFileNameA(nullptr, buffer.data(), size);
        if (n == 0) return {};
        if (n < size) return buffer.substr(0, n);  // longer paths fill the buffer and are cut
        if (buffer.size() >= 32768) return {};     // the longest path Windows has
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace folivra::platform
