#pragma once

#include <stdexcept>
#include <string>

// A grid query that cannot be evaluated: a comparison between values without a
// common order, or a filter that lacks its operands.
class GridError : public std::runtime_error {
public:
    explicit GridError(const std::string& what) : std::runtime_error(what) {}
};
