/*
 * Checks how keys compare and which ones are valid, and that KeyIndex, which holds frames in key
 * order, behaves like a std::map given the same operations. Tables cover single keys at the
 * borders of each rule. The index tests draw their keys from keyIndexTestKey, apply each change to
 * the index and to a map side by side, and then compare the two in a full walk with
 * expectKeyIndexMatches. Random choices come from fixed seeds, so a failing sequence repeats on
 * the next run.
 */
#include <gtest/gtest.h>


#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "quorv/key_index.h"
#include "quorv/key.h"
#include "quorv/quorv_error.h"

namespace quorv {
namespace {


// Integers compare by number, so 2 precedes 10, although as texts they would go the other way.
// Among texts the capital B, 0x42, precedes a, 0x61.
TEST(KeyOrder, IntegersComeFirstThenTextsByUtf16CodeUnits) {
    std::vector<Key> keys{10, 2, "b", "a", "B"};
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<Key>{2, 10, "B", "a", "b"}));
}

struct OrderCase {
    const char* name;
    Key smaller;
    Key larger;
};

class KeyOrderTable : public testing::TestWithParam<OrderCase> {};

// Both directions are checked, so an order that calls two different keys equal fails as well as a
// reversed one.
TEST_P(KeyOrderTable, SortsFirst) {
    EXPECT_LT(GetParam().smaller, GetParam().larger);
    EXPECT_GT(GetParam().larger, GetParam().smaller);
}

// The first case sets the largest integer key against the smallest text, so no integer can sort
// after a text. In supplementary_after_low_bmp the smaller key is U+D7FF, the last code point
// below the surrogates, and the larger one starts with the unit D800.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyOrderTable,
    testing::Values(OrderCase{"largest_integer_before_empty_text", 4294967295LL, ""},
                    OrderCase{"prefix_before_longer_text", "ab", "abc"},
                    OrderCase{"upper_case_before_lower_case", "Z", "a"},
                    // U+10000 is the surrogate pair D800 DC00 in UTF-16, below U+FFFF,
                    // although its UTF-8 bytes (F0 ...) sort above those of U+FFFF (EF ...).
                    OrderCase{"supplementary_before_high_bmp", "x\xF0\x90\x80\x80",
                              "x\xEF\xBF\xBF"},
                    OrderCase{"supplementary_after_low_bmp", "\xED\x9F\xBF", "\xF0\x90\x80\x80"},
                    OrderCase{"two_byte_before_three_byte", "\xC3\xA9", "\xE2\x82\xAC"}),
    [](const auto& testInfo) { return testInfo.param.name; });

struct ValidityCase {
    const char* name;
    Key key;
    bool valid;
};

class KeyValidityTable : public testing::TestWithParam<ValidityCase> {};

// Building an invalid key does not throw; it is refused when validate is called, which is why the
// table can hold such keys at all.
TEST_P(KeyValidityTable, RefusesWhatTheFormatCannotHold) {
    if (GetParam().valid) {
        EXPECT_NO_THROW(GetParam().key.validate());
    } else {
        EXPECT_THROW(GetParam().key.validate(), QuorvError);
    }
}

// The limit of 255 counts UTF-8 bytes and not characters: 254 letters and one two-byte character
// are 255 characters but 256 bytes, and are refused. The byte C3 opens a two-byte sequence that
// never ends, and ED A0 80 would be the lone surrogate U+D800, which UTF-8 does not allow.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyValidityTable,
    testing::Values(ValidityCase{"zero", 0, true}, ValidityCase{"largest_u32", 4294967295LL, true},
                    ValidityCase{"negative", -1, false},
                    ValidityCase{"past_u32", 4294967296LL, false},
                    ValidityCase{"empty_text", "", true},
                    ValidityCase{"text_of_255_bytes", std::string(255, 'k'), true},
                    ValidityCase{"text_of_256_bytes", std::string(256, 'k'), false},
                    ValidityCase{"text_of_255_bytes_in_two_byte_chars",
                                 std::string(254, 'k') + "\xC3\xA9", false},
                    ValidityCase{"malformed_utf8", "\xC3", false},
                    ValidityCase{"encoded_surrogate", "\xED\xA0\x80", false}),
    [](const auto& testInfo) { return testInfo.param.name; });

// Integers, ASCII texts that share their first eight bytes (decided only by
// the whole key) and texts beyond ASCII (UTF-16 order), over many blocks.
Key keyIndexTestKey(int n) {
    // The number is part of the key in each branch, so different numbers give different keys.
    // Numbers must not be negative, because the first branch would turn -4 into a key that
    // validate refuses.
    switch (n % 4) {
        case 0:
            return Key(n);
        case 1:
            return Key("k" + std::to_string(n));
        case 2:
            return Key("same-prefix-" + std::to_string(n));
        default:
            // The two prefixes give a two-byte and a four-byte character: 3 becomes U+00E7
            // followed by 3, and 7 becomes U+10000 followed by 7.
            return Key((n % 3 == 0 ? "\xC3\xA7" : "\xF0\x90\x80\x80") + std::to_string(n));
    }
}

// The index walks in the map's order with the same values, and finds each
// of its frames by key.
void expectKeyIndexMatches(const KeyIndex& index, const std::map<Key, std::int64_t>& expected) {
    ASSERT_EQ(index.length(), expected.size());
    auto it = expected.begin();
    for (const FramePtr& frame : index) {
        ASSERT_NE(it, expected.end());
        ASSERT_EQ(frame->key, it->first);
        ASSERT_EQ(frame->value.as<std::int64_t>(), it->second);
        ASSERT_EQ(index.get(frame->key), frame);
        ++it;
    }
    ASSERT_EQ(it, expected.end());
}

TEST(KeyIndex, AgreesWithAnOrderedMapUnderRandomInsertsAndRemovals) {
    KeyIndex index;
    std::map<Key, std::int64_t> expected;
    std::mt19937 random(7);
    const auto check = [&] {
        ASSERT_NO_FATAL_FAILURE(expectKeyIndexMatches(index, expected));
        // A walk resumed after a key, present or gone, goes on with the next one.
        for (int n = 0; n < 3000; n += 7) {
            const Key key = keyIndexTestKey(n);
            const auto next = expected.upper_bound(key);
            // Matches upper_bound on the map: the first key greater than the given one, whether or
            // not that key is in the index.
            const auto at = index.after(key);
            if (next == expected.end()) {
                ASSERT_EQ(at, index.end());
            } else {
                ASSERT_NE(at, index.end());
                ASSERT_EQ((*at)->key, next->first);
            }
        }
    };
    // Growing (blocks split), then mostly removing (blocks empty and go).
    for (const int removeOneIn : {4, 2}) {
        for (int step = 0; step < 20000; ++step) {
            const Key key = keyIndexTestKey(static_cast<int>(random() % 3000));
            if (random() % static_cast<unsigned>(removeOneIn) == 0 || removeOneIn == 2) {
                const FramePtr removed = index.remove(key);
                ASSERT_EQ(removed != nullptr, expected.erase(key) == 1);
            }
            if (removeOneIn == 4 || random() % 4 == 0) {
                const FramePtr replaced = index.insert(Frame::put(key, step));
                // The insert hands back the frame it replaced, or null for a new key. The map has
                // to be asked before the next line writes to it, or it would contain the key in
                // each case.
                ASSERT_EQ(replaced != nullptr, expected.contains(key));
                expected[key] = step;
            }
        }
        check();
    }
    EXPECT_EQ(index.get(Key("absent")), nullptr);
    index.clear();
    EXPECT_EQ(index.length(), 0u);
    EXPECT_EQ(index.begin(), index.end());
    EXPECT_EQ(index.get(Key(1)), nullptr);
}

// Batches in key order, in reverse, in clusters and at random: a search
// starts in the block the last one ended in, which may since have split,
// moved or gone.
TEST(KeyIndex, AgreesWithAnOrderedMapForSortedReversedAndClusteredBatches) {
    // The map serves to sort the keys and is not read for its numbers.
    std::map<Key, int> universe;
    for (int n = 0; n < 4000; ++n) {
        universe.emplace(keyIndexTestKey(n), n);
    }
    const std::vector<Key> sorted = [&] {
        std::vector<Key> keys;
        for (const auto& entry : universe) {
            keys.push_back(entry.first);
        }
        return keys;
    }();
    std::mt19937 random(11);
    // Builds runs of neighbouring keys from random starting points, cut off at the last key.
    // Unless everything is to be removed, about one key in five is.
    const auto clustered = [&](std::size_t runs, std::size_t runLength, bool removeAll) {
        std::vector<std::pair<Key, bool>> batch;  // the key, and whether it is removed
        for (std::size_t r = 0; r < runs; ++r) {
            const std::size_t start = random() % sorted.size();
            for (std::size_t i = start; i < std::min(sorted.size(), start + runLength); ++i) {
                batch.emplace_back(sorted[i], removeAll || random() % 5 == 0);
            }
        }
        return batch;
    };
    std::vector<std::pair<std::string, std::vector<std::pair<Key, bool>>>> batches;
    {
        std::vector<std::pair<Key, bool>> ascending;
        // Putting every other key leaves gaps, which the descending batch then fills from between
        // existing entries.
        for (std::size_t i = 0; i < sorted.size(); i += 2) {
            ascending.emplace_back(sorted[i], false);
        }
        batches.emplace_back("every other key ascending", ascending);
        std::vector<std::pair<Key, bool>> descending;
        // The decrement sits in the condition because the index is unsigned: the loop visits size
        // - 1 down to 0 and stops without wrapping.
        for (std::size_t i = sorted.size(); i-- > 0;) {
            descending.emplace_back(sorted[i], i % 3 == 0);
        }
        batches.emplace_back("all keys descending, a third removed", descending);
    }
    batches.emplace_back("clusters of 40", clustered(30, 40, false));
    batches.emplace_back("long runs removed, whole blocks emptied", clustered(3, 900, true));
    batches.emplace_back("clusters of 3", clustered(300, 3, false));
    {
        std::vector<std::pair<Key, bool>> randomOrder;
        for (int i = 0; i < 3000; ++i) {
            randomOrder.emplace_back(sorted[random() % sorted.size()], random() % 4 == 0);
        }
        batches.emplace_back("random", randomOrder);
    }
    std::vector<std::pair<Key, bool>> emptied;
    for (const Key& key : sorted) {
        emptied.emplace_back(key, true);
    }
    batches.emplace_back("everything removed in order", emptied);
    batches.emplace_back("refilled in clusters", clustered(60, 50, false));

    // The batches work on one index in turn, each starting from what the one before left, so their
    // order matters: the refill has to follow the batch that removes everything.
    KeyIndex index;
    std::map<Key, std::int64_t> expected;
    int step = 0;
    for (const auto& [name, batch] : batches) {
        SCOPED_TRACE(name);
        for (const auto& [key, removed] : batch) {
            ++step;
            if (removed) {
                ASSERT_EQ(index.remove(key) != nullptr, expected.erase(key) == 1);
            } else {
                ASSERT_EQ(index.insert(Frame::put(key, step)) != nullptr, expected.contains(key));
                expected[key] = step;
            }
        }
        ASSERT_NO_FATAL_FAILURE(expectKeyIndexMatches(index, expected));
        // Looked up in reverse order, present and absent alike.
        for (auto key = sorted.rbegin(); key != sorted.rend(); ++key) {
            const FramePtr found = index.get(*key);
            const auto want = expected.find(*key);
            ASSERT_EQ(found != nullptr, want != expected.end());
            if (found) {
                ASSERT_EQ(found->value.as<std::int64_t>(), want->second);
            }
        }
    }
}

TEST(KeyIndex, FilledInOnePassReadsAsInsertedOneByOne) {
    std::vector<FramePtr> frames;
    for (int n = 0; n < 1000; ++n) {
        frames.push_back(Frame::put(keyIndexTestKey(n), n));
    }
    // The frames stand in the order of their numbers, not of their keys, so the order has to be
    // worked out before the index can take them in one pass.
    const auto order = KeyIndex::orderByKey(frames);
    // The index is filled from a copy, since the original frames are still needed for the second
    // index and for the lookups.
    std::vector<FramePtr> moved = frames;
    KeyIndex loaded;
    loaded.assignSorted(moved, order);
    KeyIndex inserted;
    for (const FramePtr& frame : frames) {
        inserted.insert(frame);
    }
    ASSERT_EQ(loaded.length(), 1000u);
    // Both indexes hold the same frames, so this compares the frames themselves as well as the
    // length and the order.
    EXPECT_TRUE(std::equal(loaded.begin(), loaded.end(), inserted.begin(), inserted.end()));
    for (const FramePtr& frame : frames) {
        EXPECT_EQ(loaded.get(frame->key), frame);
    }
}


// An index filled in one pass keeps the slots of its blocks in one shared
// allocation: blocks that split, empty and go, and a clear, leave it reading
// as an ordered map, at sizes around one block.
TEST(KeyIndex, FilledInOnePassThenChangedAgreesWithAnOrderedMap) {
    for (const int size : {1, 256, 257, 600, 5000}) {
        SCOPED_TRACE(size);
        std::vector<FramePtr> frames;
        std::map<Key, std::int64_t> expected;
        for (int n = 0; n < size; ++n) {
            // Doubling the number loads even ones alone, which are integers and prefixed texts.
            // The random keys below run up to three times the size, so they also fall between the
            // loaded keys and beyond them.
            frames.push_back(Frame::put(keyIndexTestKey(n * 2), n));
            expected[keyIndexTestKey(n * 2)] = n;
        }
        const auto order = KeyIndex::orderByKey(frames);
        KeyIndex index;
        index.assignSorted(frames, order);
        ASSERT_NO_FATAL_FAILURE(expectKeyIndexMatches(index, expected));

        std::mt19937 random(static_cast<unsigned>(size));
        for (int step = 0; step < 4 * size; ++step) {
            const Key key = keyIndexTestKey(static_cast<int>(random() % static_cast<unsigned>(3 * size)));
            if (random() % 3 == 0) {
                ASSERT_EQ(index.remove(key) != nullptr, expected.erase(key) == 1);
            } else {
                ASSERT_EQ(index.insert(Frame::put(key, step)) != nullptr, expected.contains(key));
                expected[key] = step;
            }
        }
        ASSERT_NO_FATAL_FAILURE(expectKeyIndexMatches(index, expected));

        // Every block empties and goes, then the index fills again.
        for (const auto& [key, value] : expected) {
            ASSERT_NE(index.remove(key), nullptr);
        }
        EXPECT_EQ(index.length(), 0u);
        EXPECT_EQ(index.begin(), index.end());
        // An index emptied key by key has to take new entries again, without a clear in between.
        index.insert(Frame::put(Key(5), 5));
        ASSERT_NO_FATAL_FAILURE(expectKeyIndexMatches(index, {{Key(5), 5}}));
        index.clear();
        EXPECT_EQ(index.length(), 0u);
    }
}
}  // namespace
}  // namespace quorv
