#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "quorv/key.h"
#include "quorv/scratch_memory.h"
#include "quorv/value.h"

namespace quorv {

// Bytes of values kept from one opening of a box, in file order, shared by
// the frames whose values they hold: freed when the last of those is decoded
// or gone. One allocation for many values: no per-value rounding by the
// allocator. A full block is one huge page of its own (scratch memory), so
// that keeping a large box's values costs a page fault per 2 MiB, not per
// 4 KiB, and goes back to the system whole. FrameBlocks places the frames
// themselves in such blocks too.
class KeptBytes {
public:
    // Rounded to huge pages, the block's capacity grows to the end of its
    // last page.
    static KeptBytes* create(std::size_t capacity,
                             scratch::Rounding rounding = scratch::Rounding::Pages);
    KeptBytes(const KeptBytes&) = delete;
    KeptBytes& operator=(const KeptBytes&) = delete;

    std::uint8_t* data() { return reinterpret_cast<std::uint8_t*>(this + 1); }
    std::size_t capacity() const { return m_capacity; }
    void retain() { m_users.fetch_add(1, std::memory_order_relaxed); }
    void release();

private:
    explicit KeptBytes(std::size_t capacity) : m_capacity(capacity) {}

    std::atomic<std::uint32_t> m_users{0};
    std::size_t m_capacity;
};

struct Frame;

// Frames made by one opening of a box, many to a block instead of one heap
// block each: blocks grow from 4 KiB to 128 KiB, then are 2 MiB of scratch
// memory (one huge page each) while the rest of the file holds that many
// frames; a block is freed when the last frame in it is gone.
class FrameBlocks {
public:
    FrameBlocks() = default;
    ~FrameBlocks();
    FrameBlocks(const FrameBlocks&) = delete;
    FrameBlocks& operator=(const FrameBlocks&) = delete;

    // `fileRead` and `fileLeft`: how far the opening is through its file,
    // from which the frames still to come are judged (both 0: not known).
    std::shared_ptr<Frame> make(Key key, std::uint64_t fileRead = 0, std::uint64_t fileLeft = 0);

private:
    std::size_t nextBlockBytes(std::uint64_t fileRead, std::uint64_t fileLeft) const;

    KeptBytes* m_chunk = nullptr;  // one user held by this
    std::size_t m_used = 0;
    std::size_t m_nextSize = std::size_t{4} << 10;
    std::uint64_t m_made = 0;  // bytes of the frames made so far
    std::uint64_t m_held = 0;  // bytes of the blocks taken so far
};

// The memory of one opening: copies values' bytes into shared KeptBytes, and
// makes the frames (FrameBlocks).
class KeptBytesWriter {
public:
    static constexpr std::size_t kChunkSize = std::size_t{2} << 20;

    KeptBytesWriter() = default;
    ~KeptBytesWriter();
    KeptBytesWriter(const KeptBytesWriter&) = delete;
    KeptBytesWriter& operator=(const KeptBytesWriter&) = delete;

    // At most this many bytes are still to be kept (what is left of the
    // file): a small box gets a block no larger than it needs.
    void expectAtMost(std::uint64_t bytes) {
        m_expected = bytes;
        m_fileBytes = std::max(m_fileBytes, bytes);
    }
    // A copy of `bytes`; its KeptBytes gains a user, for the caller to own.
    std::pair<KeptBytes*, const std::uint8_t*> keep(std::span<const std::uint8_t> bytes);
    // The same in a KeptBytes of its own.
    static std::pair<KeptBytes*, const std::uint8_t*> keepAlone(
        std::span<const std::uint8_t> bytes);
    // A frame for `key` with a null value.
    std::shared_ptr<Frame> frame(Key key) {
        return m_fileBytes == 0
                   ? m_frames.make(std::move(key))
                   : m_frames.make(std::move(key), m_fileBytes - m_expected, m_expected);
    }
    // A buffer for one decrypted value at a time, reused across frames.
    std::vector<std::uint8_t>& plainBuffer() { return m_plain; }

private:
    FrameBlocks m_frames;
    std::vector<std::uint8_t> m_plain;
    KeptBytes* m_chunk = nullptr;  // one user held by this writer
    std::size_t m_used = 0;
    std::uint64_t m_held = 0;  // bytes of the blocks taken so far
    std::uint64_t m_expected = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t m_fileBytes = 0;  // the most expectAtMost was told
};

// The value of a frame. A frame read from the file may keep the bytes of its
// value instead (the type byte and payload, decrypted) and decode them when
// the value is first asked for: opening a box then costs little more than
// reading it, and a box holds about its file's size until it is read. Only
// values that are known to decode are kept so (see BinaryReaderImpl::
// decodesLater): a damaged value still fails the opening, as before. Once
// decoded, a value stays decoded.
//
// Reads keep the store's one-thread rule: the first get of a kept value
// decodes it in place. A listing decodes each kept value aside instead
// (BoxValues), so reading a whole box does not leave every value decoded.
class FrameValue {
public:
    FrameValue() { new (&m_value) Value(); }
    explicit FrameValue(Value value) { new (&m_value) Value(std::move(value)); }
    FrameValue(const FrameValue& other) { copyFrom(other); }
    FrameValue(FrameValue&& other) noexcept { moveFrom(std::move(other)); }
    FrameValue& operator=(const FrameValue& other) {
        if (this != &other) {
            destroy();
            copyFrom(other);
        }
        return *this;
    }
    FrameValue& operator=(FrameValue&& other) noexcept {
        if (this != &other) {
            destroy();
            moveFrom(std::move(other));
        }
        return *this;
    }
    FrameValue& operator=(Value value) {
        destroy();
        new (&m_value) Value(std::move(value));
        return *this;
    }
    ~FrameValue() { destroy(); }

    // A value kept as bytes: a copy of `bytes` in `writer`'s chunks, or
    // without a writer in an allocation of its own.
    static FrameValue kept(KeptBytesWriter* writer, std::span<const std::uint8_t> bytes);
    bool isEncoded() const { return m_encoded; }

    // The value, decoded now if it was kept as bytes (and kept decoded).
    const Value& decoded() const {
        if (m_encoded) {
            decodeInPlace();
        }
        return m_value;
    }
    // A kept value decoded into a value of its own, the bytes staying as
    // they are; isEncoded() must be true.
    Value decodedCopy() const;
    // Asks for the kept bytes' first cache lines ahead of a decode.
    void prefetchKept() const {
        if (m_encoded) {
            const auto* at = reinterpret_cast<const char*>(m_kept.data);
            for (std::uint32_t offset = 0; offset < m_kept.size && offset < 256; offset += 64) {
                __builtin_prefetch(at + offset);
            }
        }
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
    struct Kept {
        KeptBytes* chunk;  // one user is this value
        const std::uint8_t* data;
        std::uint32_t size;
    };

    void decodeInPlace() const;
    void destroy() noexcept;
    void copyFrom(const FrameValue& other);
    void moveFrom(FrameValue&& other) noexcept;

    // Kept bytes take the place of the value until it is decoded.
    union {
        mutable Value m_value;
        mutable Kept m_kept;
    };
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

// Asks for the cache line of a frame's reference counts, which sit just
// before the frame (it is made with its count in one block): a walk in key
// order that takes or drops references visits frames in no order in memory.
inline void prefetchFrameCount(const FramePtr& frame) {
    __builtin_prefetch(reinterpret_cast<const char*>(frame.get()) - 16, 1);
}

// Drops the frames' references one after another. The frames freed here
// (replaced values, seldom in any cache) have the memory their values'
// destruction walks asked for a few frames ahead.
void releaseFrames(std::vector<FramePtr>& frames);

// Bytes of the data file that a compaction leaves out: a dead frame's, or
// damaged ones.
struct ByteRange {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

}  // namespace quorv
