#pragma once

namespace folivra {

// Lets the calling thread give way to the program's other threads when the processors are busy:
// for work done ahead that nobody waits for yet. Does nothing where the system cannot.
void LowerThisThreadsPriority();

}  // namespace folivra
