#include "quorv/quorv_error.h"

namespace quorv {

QuorvError::QuorvError(const std::string& message)
    : std::runtime_error("QuorvError: " + message), m_message(message) {}

}  // namespace quorv
