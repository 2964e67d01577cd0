#include "reader_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "content_scheme.h"
#include "error.h"
#include "pack_messages.h"

namespace folivra::pack {

namespace fs = std::filesystem;

namespace {

volatile sig_atomic_t child = 0;

void PassOn(int signal) {
    if (child > 0) kill(child, signal);
}

constexpr int kPassedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Installs PassOn for the signals, and puts the former handlers back when it ends.
class SignalsPassedOn {
  public:
    SignalsPassedOn() {
        struct sigaction action {};
        action.sa_handler = PassOn;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(kPassedSignals); ++i) {
            sigaction(kPassedSignals[i], &action, &saved_[i]);
        }
    }
    ~SignalsPassedOn() {
        for (std::size_t i = 0; i < std::size(kPassedSignals); ++i) {
            sigaction(kPassedSignals[i], &saved_[i], nullptr);
        }
    }
    SignalsPassedOn(const SignalsPassedOn&) = delete;
    SignalsPassedOn& operator=(const SignalsPassedOn&) = delete;

  private:
    struct sigaction saved_[std::size(kPassedSignals)]{};
};

// In the child, after fork: only async-signal-safe calls until exec.
[[noreturn]] void StartChild(const char* program, char* const argv[], int errorPipe, pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);  // the parent died before the line above
    execv(program, argv);
    const int error = errno;
    [[maybe_unused]] const ssize_t written = write(errorPipe, &error, sizeof error);
    _exit(127);
}

int WaitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return 1;
    }
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

}  // namespace

// The process's own folder inside the private temporary folder: no other process writes there,
// and when a run is killed outright the next reader or run clears what it left.
PreviewFolder::PreviewFolder() : path_(SpecialFolder("TEMP")) {}

PreviewFolder::~PreviewFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

int RunProgram(const fs::path& program, const std::vector<std::string>& args) {
    std::vector<std::string> words = {program.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    int errorPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0) throw Error(messages::PipeFailed(std::strerror(errno)));
    const SignalsPassedOn passedOn;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) StartChild(words[0].c_str(), argv.data(), errorPipe[1], parent);
    close(errorPipe[1]);
    if (pid < 0) {
        close(errorPipe[0]);
        throw Error(messages::CannotStartReader(std::strerror(errno)));
    }
    child = pid;
    int error = 0;
    ssize_t got;
    do {
        got = read(errorPipe[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(errorPipe[0]);
    const int status = WaitFor(pid);
    child = 0;
    if (got == static_cast<ssize_t>(sizeof error)) {
        throw Error(messages::CannotStart(program.string(), std::strerror(error)));
    }
    return status;
}

}  // namespace folivra::pack
