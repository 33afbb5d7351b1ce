/*
 * Builds the store's exceptions: the bare message is kept beside the prefixed what() text, and a
 * reason becomes a file-name tag.
 */
#include "quorv/quorv_error.h"

namespace quorv {

QuorvError::QuorvError(const std::string& message)
    : std::runtime_error("QuorvError: " + message), m_message(message) {}

UnreadableBoxError::UnreadableBoxError(Reason reason, const std::string& message)
    : QuorvError(message), m_reason(reason) {}

const char* UnreadableBoxError::tag() const {
    switch (m_reason) {
        case Reason::NoFrameReadable:
            return "wrong-key";
    }
    // Reached by a Reason that has no case above.
    return "unreadable";
}

}  // namespace quorv
