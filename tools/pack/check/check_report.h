#pragma once

#include <ostream>
#include <vector>

#include "publication_check.h"

namespace folivra::pack {

// check's report: one line per finding, then "no problems found" or the count of errors and
// warnings.
void PrintCheckReport(const std::vector<CheckFinding>& findings, std::ostream& out);

}  // namespace folivra::pack
