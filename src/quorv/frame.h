#pragma once

#include <cstdint>
#include <memory>

#include "quorv/key.h"
#include "quorv/value.h"

namespace quorv {

// One write of one key: a put frame carries a value, a delete frame none.
// The index holds one Frame per live key; a batch, the index and the undo
// records share the same Frame objects, so the offset the backend assigns
// after a write is seen everywhere.
struct Frame {
    Key key;
    Value value;
    bool deleted = false;
    // The frame's length in the file; 0 until encoded or read.
    std::uint32_t length = 0;
    // The byte offset in the data file; -1 until written.
    std::int64_t offset = -1;
    // Which version of the data file `offset` refers to: every compaction and
    // every clear starts a new one.
    std::uint64_t fileGeneration = 0;

    static std::shared_ptr<Frame> put(Key key, Value value) {
        return std::make_shared<Frame>(Frame{std::move(key), std::move(value)});
    }
    static std::shared_ptr<Frame> tombstone(Key key) {
        return std::make_shared<Frame>(Frame{std::move(key), Value(), true});
    }
};

using FramePtr = std::shared_ptr<Frame>;

// Bytes of the data file that a compaction leaves out: a dead frame's, or
// damaged ones.
struct ByteRange {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

}  // namespace quorv
