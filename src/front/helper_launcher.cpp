// The web engine's helper process under the runtime's own C library. A reader started through the
// runtime's loader (front_main.cpp) names this program as its helper: the helper's own
// interpreter is the system's loader, which cannot run the runtime's newer C library, so this
// starts the helper through the runtime's loader too, with the runtime's libraries and the
// arguments and environment it was given. It lies in the runtime's folder, beside the loader
// and the helper, and is linked statically.
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

int main(int argc, char** argv) {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    const char* slash = n > 0 ? static_cast<const char*>(memrchr(self, '/', n)) : nullptr;
    if (!slash) {
        fprintf(stderr, "folivra: the web engine's helper cannot find its runtime\n");
        return 127;
    }
    const std::string folder(self, static_cast<std::size_t>(slash - self));
    const std::string loader = folder + "/ld-linux-x86-64.so.2";
    const std::string libraries = folder + "/libc:" + folder + "/lib";
    const std::string helper = folder + "/QtWebEngineProcess";
    std::vector<char*> arguments = {const_cast<char*>(loader.c_str()),
                                    const_cast<char*>("--library-path"),
                                    const_cast<char*>(libraries.c_str()),
                                    const_cast<char*>("--argv0"),
                                    argv[0] ? argv[0] : const_cast<char*>(helper.c_str()),
                                    const_cast<char*>(helper.c_str())};
    for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    execv(loader.c_str(), arguments.data());
    perror(loader.c_str());
    return 127;
}
