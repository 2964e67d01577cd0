#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "thread_priority.h"

namespace folivra {

// On Linux the nice value is each thread's own. Ten below the others, such a thread gets about a
// tenth of a processor that a normal thread also wants, and all of one that nobody else wants.
void LowerThisThreadsPriority() {
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    const int nice = getpriority(PRIO_PROCESS, thread);
    setpriority(PRIO_PROCESS, thread, nice + 10);  // a failure leaves the priority as it was
}

}  // namespace folivra
