/*
 * Starts a desktop program detached from the reader. FindOnPath resolves the program's name to an
 * absolute executable path, and Pointers turns the argument and environment strings into
 * null-ended arrays. LaunchOnDesktop prepares everything before forking, then forks twice: the
 * middle child exits at once, while the grandchild runs RunChild and execs the program.
 */
#include "desktop_launch.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "user_environment.h"

namespace folivra {
namespace {

std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    // An unset or empty PATH falls back to the standard folders.
    std::string_view rest = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        // An empty or relative part would name the reader's working folder: never searched.
        if (!folder.empty() && folder.front() == '/') {
            std::string candidate = std::string(folder) + "/" + program;
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        // The last part has no colon after it; once it has been tried, the search has failed.
        if (colon == std::string_view::npos) return {};
        rest.remove_prefix(colon + 1);
    }
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    // execve needs each array to end in a null pointer. The pointers stay valid only while texts
    // lives and is left unchanged.
    pointers.push_back(nullptr);
    return pointers;
}

// Between fork and exec only calls that are safe in a child of a threaded process.
[[noreturn]] void RunChild(const char* program, char* const* argv, char* const* envp, int highest) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    setsid();
    // Closes every descriptor from 3 up; where the close_range system call fails, each descriptor
    // up to the limit is closed in turn.
    if (syscall(SYS_close_range, 3U, ~0U, 0U) != 0) {
        for (int fd = 3; fd <= highest; ++fd) close(fd);
    }
    execve(program, argv, envp);
    // Exit status 127 when exec fails, as shells report a program that cannot run.
    _exit(127);
}

}  // namespace

bool LaunchOnDesktop(const std::string& program, const std::vector<std::string>& arguments) {
    const std::string path = FindOnPath(program);
    if (path.empty()) return false;
    std::vector<std::string> argumentTexts{program};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environmentTexts = UserEnvironment();
    const std::vector<char*> argv = Pointers(argumentTexts);
    const std::vector<char*> envp = Pointers(environmentTexts);
    rlimit limit{};
    // The descriptor limit, capped at 2^20, bounds the fallback close loop; without a finite
    // limit, 65536 is used.
    const int highest = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                            ? static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1 << 20))
                            : 1 << 16;
    // Twice forked, so that the program is nobody's child here and leaves no zombie behind.
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        if (fork() == 0) RunChild(path.c_str(), argv.data(), envp.data(), highest);
        _exit(0);
    }
    int status = 0;
    // Only the middle child, which exits at once, is waited for. True means the launch was
    // attempted, not that exec succeeded.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

}  // namespace folivra
