#pragma once

#include <cstdio>
#include <cstdlib>

namespace tunovex::fuzz {

// A property that does not hold is a finding like a crash: libFuzzer keeps the input that broke
// it, and CI fails.
[[noreturn]] inline void PropertyFailed(const char* what, const char* file, int line) {
    std::fprintf(stderr, "property failed: %s (%s:%d)\n", what, file, line);
    std::abort();
}

}  // namespace tunovex::fuzz

#define FUZZ_CHECK(condition, what)                                    \
    do {                                                               \
        if (!(condition)) {                                            \
            ::tunovex::fuzz::PropertyFailed(what, __FILE__, __LINE__); \
        }                                                              \
    } while (false)
