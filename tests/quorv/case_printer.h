// Table rows print as their name in test listings (instead of raw bytes).
#pragma once

#include <ostream>

// Found by argument-dependent lookup for any row type of the including
// test file's namespace that has a `name`.
#define QUORV_PRINT_CASES_BY_NAME                      \
    template <class Case>                              \
    requires requires(const Case& row) {               \
        row.name;                                      \
    }                                                  \
    void PrintTo(const Case& row, std::ostream* out) { \
        *out << row.name;                              \
    }
