#include "quorv/frame.h"

#include <algorithm>
#include <cstring>

#include "quorv/binary_reader_impl.h"
#include "quorv/scratch_memory.h"

namespace quorv {

KeptBytes* KeptBytes::create(std::size_t capacity, scratch::Rounding rounding) {
    const std::size_t asked = sizeof(KeptBytes) + capacity;
    const std::size_t bytes =
        rounding == scratch::Rounding::HugePages ? scratch::usableBytes(asked, rounding) : asked;
    void* memory = scratch::allocate(bytes, scratch::Rounding::Pages);
    return new (memory) KeptBytes(bytes - sizeof(KeptBytes));
}

void KeptBytes::release() {
    if (m_users.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        const std::size_t bytes = sizeof(KeptBytes) + m_capacity;
        this->~KeptBytes();
        scratch::release(this, bytes, scratch::Rounding::Pages);
    }
}

namespace {

// The bytes of a block that ends what an opening keeps of one kind, when
// `needed` bytes would do: a whole huge page (one fault) where that adds at
// most an eighth to the blocks held so far, else `needed` (small pages). A
// small box's last block would otherwise hold mostly nothing.
std::size_t keptLastBlockBytes(std::size_t needed, std::uint64_t held) {
    constexpr std::size_t kHuge = scratch::kHugePageBytes;
    const std::size_t whole = (needed + kHuge - 1) / kHuge * kHuge;
    return whole - needed <= (held + needed) / 8 ? whole : needed;
}

// Places a frame with its shared count in kept bytes; the count holds a copy
// (the chunk), through which the chunk loses a user when the frame is gone.
// `used` is FrameBlocks' bump offset, read only while the frame is made.
template <class T>
struct FrameBlockAllocator {
    using value_type = T;

    FrameBlockAllocator(KeptBytes* into, std::size_t* offset) : chunk(into), used(offset) {}
    template <class U>
    FrameBlockAllocator(const FrameBlockAllocator<U>& other) noexcept  // NOLINT
        : chunk(other.chunk), used(other.used) {}

    // Blocks start aligned to this, and so does the data after the header.
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    static_assert(sizeof(KeptBytes) % __STDCPP_DEFAULT_NEW_ALIGNMENT__ == 0);
    T* allocate(std::size_t count) {
        *used = (*used + alignof(T) - 1) / alignof(T) * alignof(T);
        void* at = chunk->data() + *used;
        *used += count * sizeof(T);
        chunk->retain();
        return static_cast<T*>(at);
    }
    void deallocate(T* /*memory*/, std::size_t /*count*/) noexcept { chunk->release(); }

    friend bool operator==(const FrameBlockAllocator& a, const FrameBlockAllocator& b) {
        return a.chunk == b.chunk;
    }

    KeptBytes* chunk;
    std::size_t* used;
};

}  // namespace

FrameBlocks::~FrameBlocks() {
    if (m_chunk) {
        m_chunk->release();
    }
}

namespace {

// A frame, its shared count and the allocator the count keeps.
constexpr std::size_t kFrameBlockMostPerFrame = sizeof(Frame) + 64;

}  // namespace

std::size_t FrameBlocks::nextBlockBytes(std::uint64_t fileRead, std::uint64_t fileLeft) const {
    constexpr std::size_t kLargest = scratch::kHugePageBytes;
    if (m_nextSize < kLargest || fileRead == 0 || m_made == 0) {
        return m_nextSize;
    }
    // The frames still to come, judged by those of the file read so far,
    // with room to spare: falling short costs one more block.
    const double expected = static_cast<double>(m_made) * static_cast<double>(fileLeft) /
                            static_cast<double>(fileRead) * 1.03;
    const double needed = expected + 4 * kFrameBlockMostPerFrame + sizeof(KeptBytes);
    if (needed >= static_cast<double>(kLargest)) {
        return kLargest;
    }
    return keptLastBlockBytes(static_cast<std::size_t>(needed), m_held);
}

FramePtr FrameBlocks::make(Key key, std::uint64_t fileRead, std::uint64_t fileLeft) {
    if (!m_chunk || m_chunk->capacity() - m_used < kFrameBlockMostPerFrame) {
        if (m_chunk) {
            m_chunk->release();
        }
        // The whole block, header included, a round size.
        const std::size_t bytes = nextBlockBytes(fileRead, fileLeft);
        m_chunk = KeptBytes::create(bytes - sizeof(KeptBytes));
        m_chunk->retain();
        m_used = 0;
        m_held += bytes;
        // Past 128 KiB straight to a huge page: blocks in between would be
        // mapped without one.
        if (m_nextSize < scratch::kHugePageBytes) {
            m_nextSize =
                m_nextSize >= (std::size_t{128} << 10) ? scratch::kHugePageBytes : m_nextSize * 2;
        }
    }
    const std::size_t before = m_used;
    FramePtr frame = std::allocate_shared<Frame>(FrameBlockAllocator<Frame>(m_chunk, &m_used),
                                                 Frame{std::move(key), FrameValue()});
    m_made += m_used - before;
    return frame;
}

KeptBytesWriter::~KeptBytesWriter() {
    if (m_chunk) {
        m_chunk->release();
    }
}

std::pair<KeptBytes*, const std::uint8_t*> KeptBytesWriter::keepAlone(
    std::span<const std::uint8_t> bytes) {
    KeptBytes* chunk = KeptBytes::create(bytes.size());
    if (!bytes.empty()) {
        std::memcpy(chunk->data(), bytes.data(), bytes.size());
    }
    chunk->retain();
    return {chunk, chunk->data()};
}

std::pair<KeptBytes*, const std::uint8_t*> KeptBytesWriter::keep(
    std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kChunkSize / 4) {
        return keepAlone(bytes);  // a large value has its own
    }
    if (!m_chunk || m_chunk->capacity() - m_used < bytes.size()) {
        if (m_chunk) {
            m_chunk->release();
        }
        // A full block is one huge page; the last one of a box only as
        // large as the rest of its file, unless rounding it up costs little.
        const std::size_t capacity = static_cast<std::size_t>(std::max<std::uint64_t>(
            bytes.size(), std::min<std::uint64_t>(kChunkSize - sizeof(KeptBytes), m_expected)));
        const std::size_t block = keptLastBlockBytes(sizeof(KeptBytes) + capacity, m_held);
        m_chunk = KeptBytes::create(block - sizeof(KeptBytes));
        m_held += block;
        m_chunk->retain();
        m_used = 0;
    }
    std::uint8_t* at = m_chunk->data() + m_used;
    if (!bytes.empty()) {
        std::memcpy(at, bytes.data(), bytes.size());
    }
    m_used += bytes.size();
    m_chunk->retain();
    return {m_chunk, at};
}

FrameValue FrameValue::kept(KeptBytesWriter* writer, std::span<const std::uint8_t> bytes) {
    const auto [chunk, data] = writer ? writer->keep(bytes) : KeptBytesWriter::keepAlone(bytes);
    FrameValue value;
    value.m_value.~Value();
    new (&value.m_kept) Kept{chunk, data, static_cast<std::uint32_t>(bytes.size())};
    value.m_encoded = true;
    return value;
}

Value FrameValue::decodedCopy() const {
    return BinaryReaderImpl::decodeKept(std::span(m_kept.data, m_kept.size));
}

void FrameValue::decodeInPlace() const {
    Value value = BinaryReaderImpl::decodeKept(std::span(m_kept.data, m_kept.size));
    KeptBytes* chunk = m_kept.chunk;
    new (&m_value) Value(std::move(value));
    m_encoded = false;
    chunk->release();
}

namespace {

void framePrefetchLines(const void* data, std::size_t bytes) {
    const auto* at = static_cast<const char*>(data);
    for (std::size_t offset = 0; offset < bytes; offset += 64) {
        __builtin_prefetch(at + offset);
    }
}

// The decoded record (a map) a frame's destruction will free, or null when
// it holds none or is not the last user.
const ValueMap* frameReleasedMap(const FramePtr& frame) {
    if (!frame || frame.use_count() != 1 || frame->value.isEncoded()) {
        return nullptr;
    }
    const Value& value = frame->value.decoded();
    return value.is<ValueMap>() ? &value.as<ValueMap>() : nullptr;
}

// What freeing the entries touches besides them: the heap parts of texts
// and text lists.
void framePrefetchEntryParts(const ValueMap& map) {
    for (const MapEntry& entry : map) {
        const Value& value = entry.value;
        if (value.is<std::string>()) {
            const std::string& text = value.as<std::string>();
            if (text.capacity() > 15) {  // not held inside the string itself
                __builtin_prefetch(text.data());
            }
        } else if (value.is<StringList>()) {
            __builtin_prefetch(value.as<StringList>().data());
        }
    }
}

}  // namespace

void releaseFrames(std::vector<FramePtr>& frames) {
    // The entries of a map two steps ahead of the parts they point to.
    constexpr std::size_t kEntriesAhead = 16;
    constexpr std::size_t kPartsAhead = 8;
    const std::size_t count = frames.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kEntriesAhead < count) {
            if (const ValueMap* map = frameReleasedMap(frames[i + kEntriesAhead])) {
                framePrefetchLines(map->data(), map->size() * sizeof(MapEntry));
            }
        }
        if (i + kPartsAhead < count) {
            if (const ValueMap* map = frameReleasedMap(frames[i + kPartsAhead])) {
                framePrefetchEntryParts(*map);
            }
        }
        frames[i].reset();
    }
    frames.clear();
}

void FrameValue::destroy() noexcept {
    if (m_encoded) {
        m_kept.chunk->release();
        m_encoded = false;
    } else {
        m_value.~Value();
    }
}

void FrameValue::copyFrom(const FrameValue& other) {
    if (other.m_encoded) {
        other.m_kept.chunk->retain();
        new (&m_kept) Kept(other.m_kept);
        m_encoded = true;
    } else {
        new (&m_value) Value(other.m_value);
        m_encoded = false;
    }
}

void FrameValue::moveFrom(FrameValue&& other) noexcept {
    if (other.m_encoded) {
        new (&m_kept) Kept(other.m_kept);
        m_encoded = true;
        // The other one is left an empty value.
        other.m_encoded = false;
        new (&other.m_value) Value();
    } else {
        new (&m_value) Value(std::move(other.m_value));
        m_encoded = false;
    }
}

}  // namespace quorv
