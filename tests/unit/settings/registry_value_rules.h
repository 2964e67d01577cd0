#pragma once

#include <string>

// Rules every registry store keeps, checked the same way on each platform's store.
namespace folivra::testing_support {

// Only string values (expandable ones unexpanded) read as text, up to their first zero byte;
// other types read as "". A string written over another type replaces it, type included, and its
// stored size counts the terminating zero. Writes under HKEY_LOCAL_MACHINE\key.
void ExpectOnlyStringValuesReadAsText(const std::string& key);

}  // namespace folivra::testing_support
