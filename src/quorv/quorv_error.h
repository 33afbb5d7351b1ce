#pragma once

#include <stdexcept>
#include <string>

namespace quorv {

// Every failure the store detects itself. what() reads "QuorvError: <message>".
class QuorvError : public std::runtime_error {
public:
    explicit QuorvError(const std::string& message);

    const std::string& message() const { return m_message; }

private:
    std::string m_message;
};

// A value whose type byte names no adapter of this build (a newer build wrote it).
class UnknownTypeError : public QuorvError {
public:
    using QuorvError::QuorvError;
};

// A box opened with Recovery::Salvage whose file cannot be read as it is: no
// frame of it checks with the cipher at hand (a wrong key, or no box file at
// all). The file is left exactly as it was.
class UnreadableBoxError : public QuorvError {
public:
    enum class Reason { NoFrameReadable };

    UnreadableBoxError(Reason reason, const std::string& message);

    Reason reason() const { return m_reason; }
    // A short tag for file names: "wrong-key".
    const char* tag() const;

private:
    Reason m_reason;
};

}  // namespace quorv
