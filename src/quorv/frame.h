#pragma once

#include <cstdint>
#include <memory>

#include "quorv/key.h"
#include "quorv/value.h"

namespace quorv {

// The value of a frame. A frame read from the file may keep the bytes of its
// value instead (the type byte and payload, decrypted) and decode them when
// the value is first asked for: opening a box then costs little more than
// reading it, and a box holds about its file's size until it is read. Only
// values that are known to decode are kept so (see BinaryReaderImpl::
// decodesLater): a damaged value still fails the opening, as before. Once
// decoded, a value stays decoded.
//
// Reads keep the store's one-thread rule: the first read of a kept value
// decodes it in place.
class FrameValue {
public:
    FrameValue() = default;
    explicit FrameValue(Value value) : m_value(std::move(value)) {}
    FrameValue& operator=(Value value) {
        m_value = std::move(value);
        m_encoded = false;
        return *this;
    }

    // The bytes of a value decoded later.
    static FrameValue encoded(Bytes bytes) {
        FrameValue value(Value(std::move(bytes)));
        value.m_encoded = true;
        return value;
    }
    bool isEncoded() const { return m_encoded; }

    // The value, decoded now if it was kept as bytes (and kept decoded).
    const Value& decoded() const {
        if (m_encoded) {
            decodeInPlace();
        }
        return m_value;
    }
    operator const Value&() const { return decoded(); }  // NOLINT(google-explicit-constructor)

    template <class T>
    bool is() const {
        return decoded().is<T>();
    }
    template <class T>
    const T& as() const {
        return decoded().as<T>();
    }
    Value::Kind kind() const { return decoded().kind(); }
    bool isNull() const { return decoded().isNull(); }

    friend bool operator==(const FrameValue& a, const FrameValue& b) {
        return a.decoded() == b.decoded();
    }
    friend bool operator==(const FrameValue& a, const Value& b) { return a.decoded() == b; }

private:
    void decodeInPlace() const;

    mutable Value m_value;
    mutable bool m_encoded = false;
};

// One write of one key: a put frame carries a value, a delete frame none.
// The index holds one Frame per live key; a batch, the index and the undo
// records share the same Frame objects, so the offset the backend assigns
// after a write is seen everywhere.
struct Frame {
    Key key;
    FrameValue value;
    bool deleted = false;
    // The frame's length in the file; 0 until encoded or read.
    std::uint32_t length = 0;
    // The byte offset in the data file; -1 until written.
    std::int64_t offset = -1;
    // Which version of the data file `offset` refers to: every compaction and
    // every clear starts a new one.
    std::uint64_t fileGeneration = 0;

    static std::shared_ptr<Frame> put(Key key, Value value) {
        return std::make_shared<Frame>(Frame{std::move(key), FrameValue(std::move(value))});
    }
    static std::shared_ptr<Frame> tombstone(Key key) {
        return std::make_shared<Frame>(Frame{std::move(key), FrameValue(), true});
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
