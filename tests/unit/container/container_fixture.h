#pragma once

#include <string>

#include "error.h"
#include "test_container.h"

namespace folivra::testing {

// The message of the Error that f throws, or "(no error)".
template <class F>
std::string ErrorMessage(F&& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace folivra::testing
