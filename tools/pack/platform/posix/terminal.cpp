/*
 * Checks whether file descriptor 2 is a terminal, using isatty.
 */
#include <unistd.h>

#include "progress_bar.h"

namespace folivra::pack {

bool StandardErrorIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

}  // namespace folivra::pack
