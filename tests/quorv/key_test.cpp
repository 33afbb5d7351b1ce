#include <gtest/gtest.h>


#include <algorithm>
#include <map>
#include <random>

#include "quorv/indexable_skip_list.h"
#include "quorv/key.h"
#include "quorv/quorv_error.h"

namespace quorv {
namespace {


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

TEST_P(KeyOrderTable, SortsFirst) {
    EXPECT_LT(GetParam().smaller, GetParam().larger);
    EXPECT_GT(GetParam().larger, GetParam().smaller);
}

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

TEST_P(KeyValidityTable, RefusesWhatTheFormatCannotHold) {
    if (GetParam().valid) {
        EXPECT_NO_THROW(GetParam().key.validate());
    } else {
        EXPECT_THROW(GetParam().key.validate(), QuorvError);
    }
}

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

TEST(IndexableSkipList, AgreesWithAnOrderedMapUnderRandomInsertsAndRemovals) {
    IndexableSkipList list;
    std::map<Key, std::int64_t> expected;
    std::mt19937 random(7);
    for (int step = 0; step < 20000; ++step) {
        const int n = static_cast<int>(random() % 2000);
        const Key key = n % 3 == 0 ? Key("k" + std::to_string(n)) : Key(n);
        if (random() % 3 == 0) {
            const FramePtr removed = list.remove(key);
            EXPECT_EQ(removed != nullptr, expected.erase(key) == 1);
        } else {
            const FramePtr replaced = list.insert(Frame::put(key, step));
            EXPECT_EQ(replaced != nullptr, expected.contains(key));
            expected[key] = step;
        }
        ASSERT_LE(list.height(), IndexableSkipList::kMaxLevels);
    }
    ASSERT_EQ(list.length(), expected.size());
    auto it = expected.begin();
    for (const FramePtr& frame : list) {
        ASSERT_EQ(frame->key, it->first);
        ASSERT_EQ(frame->value.as<std::int64_t>(), it->second);
        EXPECT_EQ(list.get(frame->key), frame);
        ++it;
    }
    list.clear();
    EXPECT_EQ(list.length(), 0u);
    EXPECT_EQ(list.height(), 1u);
    EXPECT_EQ(list.begin(), list.end());
}

}  // namespace
}  // namespace quorv
