#include "thread_priority.h"

namespace folivra {

// Where threads have no priority of their own that a program may lower, they keep the process's.
void LowerThisThreadsPriority() {}

}  // namespace folivra
