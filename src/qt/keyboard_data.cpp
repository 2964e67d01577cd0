// The X keyboard data for a system without it. The web engine looks the data up in
// /usr/share/X11/xkb alone, and ends the program where a system has none there (a bare X session
// without xkb-data): it cannot map a key. Where the system lacks it, a portable publication's
// front program names the runtime's copy in XKB_CONFIG_ROOT, which libxkbcommon honours for its
// default folder; this program defines the call through which the engine adds its own folder and
// gives it that copy instead. Every other folder, and every system with the data, passes
// through unchanged. Linked into the reader programs themselves, whose symbols come first.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

struct xkb_context;

extern "C" __attribute__((visibility("default"))) int xkb_context_include_path_append(
    xkb_context* context, const char* path) {
    using Append = int (*)(xkb_context*, const char*);
    static const auto append =
        reinterpret_cast<Append>(dlsym(RTLD_NEXT, "xkb_context_include_path_append"));
    if (!append) return 0;
    constexpr const char* kSystemData = "/usr/share/X11/xkb";
    const char* root = std::getenv("XKB_CONFIG_ROOT");
    if (root && root[0] == '/' && path && std::strcmp(path, kSystemData) == 0 &&
        access("/usr/share/X11/xkb/rules/evdev", R_OK) != 0) {
        return append(context, root);
    }
    return append(context, path);
}
