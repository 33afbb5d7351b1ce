#pragma once

#include <string>

#include "quorv/format.h"
#include "quorv/quorv_error.h"

namespace quorv {

// Counts one level of list, map or record nesting for as long as it lives;
// throws QuorvError with `message` past format::kMaxNestingDepth.
class NestingGuard {
public:
    NestingGuard(int& depth, const char* message) : m_depth(depth) {
        if (m_depth >= format::kMaxNestingDepth) {
            throw QuorvError(message);
        }
        ++m_depth;
    }
    ~NestingGuard() { --m_depth; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int& m_depth;
};

}  // namespace quorv
