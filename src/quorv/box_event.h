#pragma once

#include "quorv/key.h"
#include "quorv/value.h"

namespace quorv {

// One change of a box: the key and its new value, or `deleted` when the key
// was removed (then `value` is null).
struct BoxEvent {
    Key key;
    Value value;
    bool deleted = false;

    friend bool operator==(const BoxEvent&, const BoxEvent&) = default;
};

}  // namespace quorv
