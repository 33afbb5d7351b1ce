#pragma once

#include <string>
#include <vector>

#include "quorv/key.h"

namespace quorv {

// A list of records that live in another box, held as that box's name and
// their keys. It exists only as an encoding (type 12): the store writes and
// reads it but never resolves it.
struct QuorvList {
    std::string boxName;  // Latin-1 characters only: each is stored as one byte
    std::vector<Key> keys;

    friend bool operator==(const QuorvList&, const QuorvList&) = default;
};

}  // namespace quorv
