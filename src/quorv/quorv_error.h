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

}  // namespace quorv
