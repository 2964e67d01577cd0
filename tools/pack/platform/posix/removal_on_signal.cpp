#include "removal_on_signal.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>
#include <vector>

#include "error.h"
#include "pack_messages.h"

namespace folivra::pack {

namespace {

// The registered paths live in fixed storage, so the handler reads them without allocating or
// locking; a slot's path is complete before ready is set. The tool writes from one thread.
constexpr std::size_t kSlots = 16;
struct Slot {
    std::atomic<bool> taken{false};
    std::atomic<bool> ready{false};
    char path[PATH_MAX] = {};
};
static_assert(std::atomic<bool>::is_always_lock_free);
Slot slots[kSlots];

// The signals the handler took over; held back while a file is created and registered.
sigset_t handled;

// Only async-signal-safe calls: unlink each registered file, restore the default action and
// raise the signal again, so the tool ends as the signal would have ended it.
extern "C" void RemoveFilesAndResignal(int signal) {
    for (Slot& slot : slots) {
        if (slot.ready.load(std::memory_order_acquire)) unlink(slot.path);
    }
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, signal);
    sigprocmask(SIG_UNBLOCK, &just, nullptr);
    raise(signal);
}

// Signals whose default action goes on running the tool: nothing to clean up for them.
bool EndsTheTool(int signal) {
    switch (signal) {
        case SIGKILL:
        case SIGSTOP:
        case SIGCHLD:
        case SIGCONT:
        case SIGTSTP:
        case SIGTTIN:
        case SIGTTOU:
        case SIGURG:
        case SIGWINCH:
            return false;
        default:
            return true;
    }
}

// Takes over every signal that would end the tool and is still at its default action; an
// ignored signal stays ignored (nohup's hang-up), another handler stays in place.
void InstallHandler() {
    sigemptyset(&handled);
    std::vector<int> taken;
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction current {};
        if (!EndsTheTool(signal) || sigaction(signal, nullptr, &current) != 0) continue;
        if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL) {
            sigaddset(&handled, signal);
            taken.push_back(signal);
        }
    }
    struct sigaction action {};
    action.sa_handler = RemoveFilesAndResignal;
    action.sa_mask = handled;  // one signal at a time runs the handler
    for (int signal : taken) sigaction(signal, &action, nullptr);
}

class SignalsHeldBack {
  public:
    SignalsHeldBack() { sigprocmask(SIG_BLOCK, &handled, &saved_); }
    ~SignalsHeldBack() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsHeldBack(const SignalsHeldBack&) = delete;
    SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;

  private:
    sigset_t saved_;
};

std::size_t TakeSlot(const std::filesystem::path& path) {
    const std::string& text = path.native();
    if (text.size() >= PATH_MAX) throw Error(messages::CannotTrackFile(text));
    for (std::size_t i = 0; i < kSlots; ++i) {
        bool expected = false;
        if (slots[i].taken.compare_exchange_strong(expected, true)) {
            std::memcpy(slots[i].path, text.c_str(), text.size() + 1);
            slots[i].ready.store(true, std::memory_order_release);
            return i;
        }
    }
    throw Error(messages::CannotTrackFile(text));
}

}  // namespace

RemovedOnSignal::RemovedOnSignal(const std::function<std::filesystem::path()>& create) {
    static std::once_flag installed;
    std::call_once(installed, InstallHandler);
    const SignalsHeldBack held;
    path_ = create();
    try {
        slot_ = TakeSlot(path_);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
        throw;
    }
}

RemovedOnSignal::~RemovedOnSignal() {
    slots[slot_].ready.store(false, std::memory_order_release);
    slots[slot_].taken.store(false, std::memory_order_release);
}

}  // namespace folivra::pack
