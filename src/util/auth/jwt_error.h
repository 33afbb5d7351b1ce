#pragma once

#include <stdexcept>
#include <string>

// A token that cannot be read: not a JWT, a payload that is not a JSON object,
// or a claim that is missing or of the wrong kind.
class JwtError : public std::runtime_error {
public:
    explicit JwtError(const std::string& what) : std::runtime_error(what) {}
};
