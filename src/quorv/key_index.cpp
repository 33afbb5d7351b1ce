/*
 * Keeps frames in sorted blocks and finds them by comparing compact ranks first, and whole keys
 * only when the ranks leave the order open. A search prepares the wanted key once, picks a block
 * from the array of block heads, then a slot inside that block; lookups, inserts and removals
 * share these two steps. The edits keep heads and blocks in step. A bulk build instead ranks and
 * sorts the frames outside the index, then fills an empty index from that order.
 */
#include "quorv/key_index.h"

#include <algorithm>
#include <cassert>
#include <numeric>
#include <utility>

#include "quorv/scratch_memory.h"
#include "quorv/utf8.h"

namespace quorv {

namespace {

KeyIndex::Rank keyIndexRankOf(const Key& key) {
    KeyIndex::Rank rank;
    if (key.isInt()) {
        rank.bits = static_cast<std::uint64_t>(key.asInt());
        return rank;
    }
    const std::string& text = key.asString();
    rank.isText = true;
    // The text "ab" gives 0x6162000000000000. Zero padding puts "a" before "ab" as numbers, but
    // "a" and "a" plus a zero byte get equal bits, so equal bits never prove two texts equal.
    for (std::size_t i = 0; i < 8; ++i) {
        rank.bits = rank.bits << 8 | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0U);
    }
    rank.ascii = utf8::isAscii(text);
    return rank;
}

// The order of two ranks, or kUndecided when only the whole keys can tell.
constexpr int kUndecided = 2;

int keyIndexCompareRanks(const KeyIndex::Rank& a, const KeyIndex::Rank& b) {
    if (a.isText != b.isText) {
        return a.isText ? 1 : -1;  // integers first
    }
    if (!a.isText) {
        // Back to signed: as an unsigned number, the bits of -1 would sort after every other
        // integer.
        const auto x = static_cast<std::int64_t>(a.bits);
        const auto y = static_cast<std::int64_t>(b.bits);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Bytes settle the order for ASCII only. U+1F600 starts with byte F0 and U+FF5E with EF, yet
    // in UTF-16 the first starts with D83D and sorts before FF5E.
    if (a.ascii && b.ascii && a.bits != b.bits) {
        return a.bits < b.bits ? -1 : 1;
    }
    return kUndecided;
}

// Two text keys by their UTF-16 code units.
int keyIndexCompareTexts(const KeyIndex::Rank& a, const Key& aKey, const KeyIndex::Rank& b,
                         const Key& bKey) {
    if (a.ascii && b.ascii) {
        const int c = aKey.asString().compare(bKey.asString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const int c = utf8::compareUtf16(aKey.asString(), bKey.asString());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

// A search key with its rank, worked out once per search. It refers to the key and does not copy
// it, so the key has to outlive the search.
struct KeyIndex::Sought {
    explicit Sought(const Key& sought) : key(sought), rank(keyIndexRankOf(sought)) {}

    // The stored key (of `frame`) against this one: negative, zero, positive.
    int storedAgainst(const Rank& stored, const Frame& frame) const {
        const int c = keyIndexCompareRanks(stored, rank);
        // kUndecided has to be ruled out before the sign is used: 2 would read as greater.
        return c != kUndecided ? c : keyIndexCompareTexts(stored, frame.key, rank, key);
    }

    const Key& key;
    Rank rank;
};

std::size_t KeyIndex::blockFor(const Sought& sought) const {
    const auto headAgainst = [&](std::size_t b) {
        return sought.storedAgainst(m_heads[b], *m_blocks[b]->front().frame);
    };
    // Batches often come sorted or clustered: the block of the last search
    // first, then its neighbour.
    const std::size_t hint = m_hint;
    // The hint is only a guess: removals can leave it past the end and inserts can shift blocks,
    // so it counts only once the heads around it confirm it.
    if (hint < m_heads.size() && headAgainst(hint) <= 0) {
        if (hint + 1 == m_heads.size() || headAgainst(hint + 1) > 0) {
            return hint;
        }
        if (hint + 2 == m_heads.size() || headAgainst(hint + 2) > 0) {
            return m_hint = hint + 1;
        }
    }
    // The first block whose first key is greater, then one back.
    std::size_t low = 0;
    std::size_t high = m_heads.size();
    // With integer heads 10, 20, 30 and key 25, low ends at 2, the head 30, and the result is
    // block 1. Key 5 ends at low 0 and stays in block 0, where it would become the first slot.
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (headAgainst(mid) <= 0) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return m_hint = (low == 0 ? 0 : low - 1);
}

KeyIndex::Place KeyIndex::slotFor(const Block& block, const Sought& sought) {
    std::size_t low = 0;
    std::size_t high = block.size();
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        const int c = sought.storedAgainst(block[mid].rank, *block[mid].frame);
        if (c < 0) {
            low = mid + 1;
        } else if (c > 0) {
            high = mid;
        } else {
            return {mid, true};  // keys are unique: no need to search on
        }
    }
    return {low, false};
}

void KeyIndex::refreshHead(std::size_t block) {
    m_heads[block] = m_blocks[block]->front().rank;
}

KeyIndex::Iterator KeyIndex::after(const Key& key) const {
    if (m_blocks.empty()) {
        return end();
    }
    const Sought sought(key);
    std::size_t b = blockFor(sought);
    const Block& block = *m_blocks[b];
    const Place place = slotFor(block, sought);
    std::size_t at = place.found ? place.at + 1 : place.at;
    // Past the last slot, the walk goes on at the next block's first; after the last block this is
    // exactly the position end() stands for.
    if (at == block.size()) {
        ++b;
        at = 0;
    }
    return Iterator(&m_blocks, b, at);
}

FramePtr KeyIndex::get(const Key& key) const {
    if (m_blocks.empty()) {
        return nullptr;
    }
    const Sought sought(key);
    const Block& block = *m_blocks[blockFor(sought)];
    const Place place = slotFor(block, sought);
    return place.found ? block[place.at].frame : nullptr;
}

FramePtr KeyIndex::insert(FramePtr frame) {
    const Sought sought(frame->key);
    if (m_blocks.empty()) {
        auto block = std::make_unique<Block>();
        block->reserve(kBlockSize);
        block->push_back(Slot{sought.rank, std::move(frame)});
        m_blocks.push_back(std::move(block));
        m_heads.push_back(sought.rank);
        m_length = 1;
        return nullptr;
    }
    const std::size_t b = blockFor(sought);
    Block& block = *m_blocks[b];
    const Place place = slotFor(block, sought);
    const std::size_t at = place.at;
    if (place.found) {
        // The same key: its rank and its place stay.
        return std::exchange(block[at].frame, std::move(frame));
    }
    if (block.size() == kBlockSize) {
        // Split in halves; the new slot goes to the half it belongs in.
        auto upper = std::make_unique<Block>();
        upper->reserve(kBlockSize);
        const std::size_t half = kBlockSize / 2;
        std::move(block.begin() + static_cast<std::ptrdiff_t>(half), block.end(),
                  std::back_inserter(*upper));
        block.resize(half);
        const Rank upperHead = upper->front().rank;
        // Only the pointers to the blocks move when m_blocks grows, so the reference to the lower
        // half stays valid.
        m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(b + 1), std::move(upper));
        m_heads.insert(m_heads.begin() + static_cast<std::ptrdiff_t>(b + 1), upperHead);
        // Slot 200 of the full block becomes slot 72 of the upper half. It is never slot 0 there,
        // so the upper head stays right. An insert at exactly 128 goes to the end of the lower
        // half, through the common path below.
        if (at > half) {
            Block& target = *m_blocks[b + 1];
            target.insert(target.begin() + static_cast<std::ptrdiff_t>(at - half),
                          Slot{sought.rank, std::move(frame)});
            ++m_length;
            return nullptr;
        }
    }
    block.insert(block.begin() + static_cast<std::ptrdiff_t>(at),
                 Slot{sought.rank, std::move(frame)});
    // Slot 0 comes up only in the first block: in the others blockFor has found a head that is not
    // greater than the key.
    if (at == 0) {
        refreshHead(b);
    }
    ++m_length;
    return nullptr;
}

FramePtr KeyIndex::remove(const Key& key) {
    if (m_blocks.empty()) {
        return nullptr;
    }
    const Sought sought(key);
    const std::size_t b = blockFor(sought);
    Block& block = *m_blocks[b];
    const Place place = slotFor(block, sought);
    if (!place.found) {
        return nullptr;
    }
    const std::size_t at = place.at;
    FramePtr frame = std::move(block[at].frame);
    block.erase(block.begin() + static_cast<std::ptrdiff_t>(at));
    --m_length;
    // An empty block has no front() to compare against, so it goes together with its head.
    if (block.empty()) {
        m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(b));
        m_heads.erase(m_heads.begin() + static_cast<std::ptrdiff_t>(b));
    } else if (at == 0) {
        refreshHead(b);
    }
    return frame;
}

void KeyIndex::clear() {
    m_hint = 0;
    m_blocks.clear();
    m_heads.clear();
    m_length = 0;
}

KeyIndex::KeyOrder KeyIndex::orderByKey(std::span<const FramePtr> frames) {
    KeyOrder order;
    order.reserve(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        order.push_back({keyIndexRankOf(frames[i]->key), static_cast<std::uint32_t>(i)});
    }
    std::sort(order.begin(), order.end(), [&](const Ranked& a, const Ranked& b) {
        int c = keyIndexCompareRanks(a.rank, b.rank);
        if (c == kUndecided) {
            c = keyIndexCompareTexts(a.rank, frames[a.position]->key, b.rank,
                                     frames[b.position]->key);
        }
        // std::sort does not keep equal elements in order, so the position breaks ties;
        // Keystore::load relies on this to see a key's frames in file order.
        return c != 0 ? c < 0 : a.position < b.position;
    });
    return order;
}

bool KeyIndex::sameKey(std::span<const Ranked> order, std::size_t a, std::size_t b,
                       std::span<const FramePtr> frames) {
    const int c = keyIndexCompareRanks(order[a].rank, order[b].rank);
    if (c != kUndecided) {
        return c == 0;
    }
    return frames[order[a].position]->key == frames[order[b].position]->key;
}

void KeyIndex::assignSorted(std::span<FramePtr> frames, std::span<const Ranked> order) {
    assert(m_length == 0);
    // Rounds up: 257 slots need (257 + 255) / 256 = 2 blocks. A single block does without the
    // shared chunk.
    const std::size_t blocks = (order.size() + kBlockSize - 1) / kBlockSize;
    // Whole huge pages from 1 MiB on: the index is a small part of a box's
    // memory, so the rounding is too.
    KeptBytes* chunk = blocks > 1 ? KeptBytes::create(blocks * kBlockSize * sizeof(Slot),
                                                      scratch::Rounding::HugePages)
                                  : nullptr;
    // Held while the blocks are made: freed here if none could be.
    struct Hold {
        KeptBytes* chunk;
        ~Hold() {
            if (chunk) {
                chunk->release();
            }
        }
    } hold{chunk};
    if (chunk) {
        chunk->retain();
    }
    // Blocks are filled completely, except perhaps the last; a new key landing in a full one
    // splits it.
    for (std::size_t first = 0; first < order.size(); first += kBlockSize) {
        const std::size_t end = std::min(order.size(), first + kBlockSize);
        std::unique_ptr<Block> block;
        if (chunk) {
            Slot* place = reinterpret_cast<Slot*>(chunk->data()) + first;
            block = std::make_unique<Block>(SlotAllocator<Slot>(chunk, place));
            chunk->retain();  // for the block, which releases it with its slots
        } else {
            block = std::make_unique<Block>();
        }
        // Takes the block's whole place in the chunk at once, since the allocator hands that place
        // out a single time; later inserts up to kBlockSize then need no new memory.
        block->reserve(kBlockSize);
        for (std::size_t i = first; i < end; ++i) {
            block->push_back(Slot{order[i].rank, std::move(frames[order[i].position])});
        }
        m_heads.push_back(block->front().rank);
        m_blocks.push_back(std::move(block));
    }
    m_length = order.size();
}

}  // namespace quorv
