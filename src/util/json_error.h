#pragma once

#include <stdexcept>
#include <string>

// JSON that cannot be read: not JSON at all, or a value of the wrong kind.
class JsonError : public std::runtime_error {
public:
    explicit JsonError(const std::string& what) : std::runtime_error(what) {}
};
