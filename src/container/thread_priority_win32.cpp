/*
 * Lowers the calling thread's priority one step below normal on Windows.
 */
#include <windows.h>

#include "thread_priority.h"

namespace folivra {

void LowerThisThreadsPriority() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

}  // namespace folivra
