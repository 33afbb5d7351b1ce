// Values a box keeps as the bytes of its file until they are first read: the
// check that decides which ones may wait must never let a value through that
// would fail to decode, and a kept value must read exactly as one decoded at
// once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame_bytes.h"
#include "quorv/binary_reader_impl.h"
#include "quorv/binary_writer_impl.h"
#include "quorv/date_time_adapter.h"
#include "quorv/format.h"
#include "quorv/quorv_aes_cipher.h"
#include "store_fixture.h"
#include "test_records.h"

namespace quorv {
namespace {

using test::ByteVector;

// One encoded value with the answer expected for it. The name also becomes the name of the
// generated test, so it must be unique in the table and hold just letters, digits and underscores.
struct KeptCase {
    const char* name;
    ByteVector encoded;
    bool kept;  // what the check must answer
};

class KeptValues : public testing::TestWithParam<KeptCase> {
protected:
    // With the Note adapter registered, a record is refused for its kind. Without it the record
    // cases could be refused merely as unknown types, which unregistered_record_type already
    // covers.
    KeptValues() { registry.registerAdapter(std::make_shared<test::NoteAdapter>()); }
    TypeRegistry registry;
};

// Encodes a value with the real writer, under the same registration as the fixture, so these cases
// follow the format; the damaged ones spell out their bytes by hand. The bytes are copied into a
// vector of their own, since the writer ends with this function.
ByteVector keptEncodedOf(const Value& value) {
    TypeRegistry registry;
    registry.registerAdapter(std::make_shared<test::NoteAdapter>());
    BinaryWriterImpl writer(registry);
    writer.write(value);
    const auto written = writer.toBytes();
    return {written.begin(), written.end()};
}

// Each level adds five bytes: the list type 10 and a count of one, low byte first. The closing 0
// is the null inside the innermost list. A depth of 2 gives 10 1 0 0 0 10 1 0 0 0 0, and a depth
// of 0 a bare null.
ByteVector keptNestedLists(int depth) {
    ByteVector out;
    for (int i = 0; i < depth; ++i) {
        out.insert(out.end(), {10, 1, 0, 0, 0});
    }
    out.push_back(0);
    return out;
}

// A map {"a": <value>} around raw value bytes, so damage sits deep inside.
ByteVector keptInMap(const ByteVector& value) {
    // Type 11 and a count of one entry, then the key as a string: type 4, length 1 and the letter
    // itself. The value's own type byte therefore lands at offset 11, and a check that looked at
    // the outer type alone would miss damage there.
    ByteVector out{11, 1, 0, 0, 0, 4, 1, 0, 0, 0, 'a'};
    out.insert(out.end(), value.begin(), value.end());
    return out;
}

// Doubles are laid out low byte first, so the sign and exponent sit in the last two bytes: 7F F8
// on top makes a NaN, 3F F0 makes 1.0.
const ByteVector kKeptNaN{0, 0, 0, 0, 0, 0, 0xF8, 0x7F};
const ByteVector kKeptOne{0, 0, 0, 0, 0, 0, 0xF0, 0x3F};

// The initializer_list parameter lets the table put a lone type byte next to a named double, as in
// {{1}, kKeptNaN}.
ByteVector keptJoin(std::initializer_list<ByteVector> parts) {
    return test::concat(parts);
}

// The same bytes go through the check and through an immediate decode. The rule binds one way: a
// kept value has to decode, while a refused one may decode just as well, as the big integer does.
TEST_P(KeptValues, AreKeptOnlyWhenTheyDecodeAndThenReadTheSame) {
    const KeptCase& param = GetParam();
    const bool kept = BinaryReaderImpl::decodesLater(param.encoded, registry);
    EXPECT_EQ(kept, param.kept);

    BinaryReaderImpl reader(param.encoded, registry);
    Value now;
    bool decodes = true;
    // A failed decode is noted and not reported here, because the damaged cases are expected to
    // throw; it becomes a test failure only if the check said the value may wait.
    try {
        now = reader.read();
    } catch (const std::exception&) {
        decodes = false;
    }
    if (kept) {
        // Stops the test here, since after a failed decode there is no value in now to compare
        // with.
        ASSERT_TRUE(decodes) << "a kept value must decode";
        // decodeKept gets the bytes alone, without a registry. That is why a value that needs a
        // registered adapter cannot be kept.
        EXPECT_EQ(BinaryReaderImpl::decodeKept(param.encoded), now);
    }
}

// The cases come in three groups: values that may wait, intact values that may not, and damaged
// ones. Several damaged ones claim more than they hold: string_cut_short announces 5 bytes and has
// 1, huge_bool_list announces 9 values and has 1, and huge_map_count announces 0x7FFFFFFF entries
// in 7 bytes. The check has to weigh a count against the bytes that are left. The two nesting
// cases stand on either side of the limit, so a cap that is off by one fails one of them.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeptValues,
    testing::Values(
        KeptCase{"null", {0}, true},
        KeptCase{"record_map",
                 keptEncodedOf(Value::map({{"id", "7f3c"},
                                       {"passive", false},
                                       {"createTime", DateTime{1'700'000'000'000'000, true}},
                                       {"legacy", DateTimeWithoutTZ{-86'400'000'000}},
                                       {"amount", 1250.75},
                                       {"quantity", 3},
                                       {"title", "Kayıt şube"},
                                       {"tags", StringList{"kasa", ""}},
                                       {"flags", BoolList{true, false}},
                                       {"counts", IntList{1, -2}},
                                       {"rates", DoubleList{0.5}},
                                       {"raw", Bytes{0, 255}},
                                       {"mixed", Value::list({nullptr, 1, "x"})},
                                       {"empty", ValueMap{}}})),
                 true},
        KeptCase{"nesting_up_to_the_cap", keptNestedLists(format::kMaxNestingDepth), true},
        KeptCase{"trailing_bytes_left_unread", {3, 1, 9, 9}, true},
        // Kinds that go through an adapter or a link are decoded at once.
        KeptCase{"record", keptEncodedOf(Value(std::make_shared<test::Note>("n", 1))), false},
        KeptCase{"record_inside_a_map",
                 keptEncodedOf(Value::map({{"n", Value(std::make_shared<test::Note>("n"))}})),
                 false},
        KeptCase{"big_integer", keptEncodedOf(Value(BigInt::parse("123456789012345678901234"))),
                 false},
        KeptCase{"link_list", keptEncodedOf(Value(QuorvList{"other", {Key(1), Key("b")}})), false},
        // Damage: none of it may wait until the first read.
        KeptCase{"nothing", {}, false},
        KeptCase{"unknown_type", keptInMap({13}), false},
        KeptCase{"unregistered_record_type", keptInMap({40, 0}), false},
        KeptCase{"string_cut_short", keptInMap({4, 5, 0, 0, 0, 'a'}), false},
        KeptCase{"malformed_utf8", keptInMap({4, 1, 0, 0, 0, 0xFF}), false},
        KeptCase{"malformed_utf8_in_string_list", keptInMap({9, 1, 0, 0, 0, 1, 0, 0, 0, 0xC0}),
                 false},
        KeptCase{"integer_not_a_number", keptInMap(keptJoin({{1}, kKeptNaN})), false},
        KeptCase{"integer_list_with_not_a_number", keptInMap(keptJoin({{6, 2, 0, 0, 0}, kKeptOne, kKeptNaN})),
                 false},
        KeptCase{"real_cut_short", keptInMap({2, 0, 0}), false},
        KeptCase{"huge_map_count", {11, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0}, false},
        KeptCase{"huge_list_count", {10, 0xFF, 0xFF, 0xFF, 0xFF, 0}, false},
        KeptCase{"huge_double_list", keptInMap({7, 0xFF, 0xFF, 0xFF, 0x0F, 0}), false},
        KeptCase{"huge_bool_list", keptInMap({8, 9, 0, 0, 0, 1}), false},
        KeptCase{"huge_byte_array", keptInMap({5, 0xFF, 0xFF, 0xFF, 0xFF}), false},
        KeptCase{"date_out_of_range",
                 keptInMap({18, 0x00, 0x80, 0xE0, 0x37, 0x79, 0xC3, 0x41, 0x43, 1}), false},
        KeptCase{"date_not_a_number", keptInMap(keptJoin({{18}, kKeptNaN, {1}})), false},
        KeptCase{"date_without_its_zone_byte", keptInMap(keptJoin({{18}, kKeptOne})), false},
        KeptCase{"legacy_date_not_a_number", keptInMap(keptJoin({{16}, kKeptNaN})), false},
        KeptCase{"nested_past_the_cap", keptNestedLists(format::kMaxNestingDepth + 1), false}),
    [](const auto& testInfo) { return testInfo.param.name; });

// Reads every date as the same day: another adapter in the store's own slot.
class KeptFixedDayAdapter : public BuiltinAdapter<DateTimeWithoutTZ, format::kTypeDateTimeWithoutTz> {
public:
    // The stored double is still taken from the reader although its value is dropped, so that
    // whatever follows the date is read from the right place.
    Value read(BinaryReader& reader) const override {
        reader.readDouble();
        return DateTimeWithoutTZ{42};
    }
    void write(BinaryWriter& writer, const Value&) const override { writer.writeDouble(0); }
};

// The answer depends on the registry as well as on the bytes: the same nine bytes, type 16 and a
// double, may wait under the built-in adapter and may not once another one has its slot. If they
// were kept, the later decode would bypass the new adapter and give a different date.
TEST(KeptValueCheck, DatesReadByAnotherAdapterAreDecodedAtOnce) {
    TypeRegistry registry;
    const ByteVector legacyDate = keptJoin({{16}, kKeptOne});
    EXPECT_TRUE(BinaryReaderImpl::decodesLater(legacyDate, registry));
    registry.registerAdapter(std::make_shared<KeptFixedDayAdapter>(), true);
    EXPECT_FALSE(BinaryReaderImpl::decodesLater(legacyDate, registry));
}

TEST(KeptBytesWriter, SharesBlocksNoLargerThanTheFileNeeds) {
    KeptBytesWriter writer;
    const ByteVector small(100, 7);
    // The first block is sized by this bound: 100 bytes are kept, yet the block holds 250. The
    // next call says 150, which is 250 less the 100 already kept, and the second value then fits
    // right behind the first.
    writer.expectAtMost(250);  // a small box: what is left of its file
    const auto [first, firstAt] = writer.keep(small);
    writer.expectAtMost(150);
    const auto [second, secondAt] = writer.keep(small);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->capacity(), 250u);
    EXPECT_EQ(secondAt, firstAt + 100);
    EXPECT_EQ(ByteVector(secondAt, secondAt + 100), small);

    writer.expectAtMost(std::uint64_t{1} << 30);
    // Half a chunk is enough to be treated as large. The generous bound of 1 << 30 shows that the
    // exact capacity comes from the value's own size and not from what is left of the file.
    const ByteVector large(KeptBytesWriter::kChunkSize / 2, 9);
    const auto [own, ownAt] = writer.keep(large);
    EXPECT_NE(own, first);
    EXPECT_EQ(own->capacity(), large.size()) << "a large value has a block of its own";
    // There are three results but two blocks. Each keep counts one user of the block it returns,
    // so the shared block has to be released twice.
    for (KeptBytes* users : {first, second, own}) {
        users->release();
    }
}

// A box's values fill whole huge pages (one fault each); its last block is
// one too only where that rounding adds little, so that a small box does not
// hold a mostly empty huge page.
TEST(KeptBytesWriter, BlocksAddAtMostAnEighthToTheValues) {
    struct Case {
        std::size_t values;  // bytes of the box's values
        bool lastWhole;      // whether its last block is a whole huge page
    };
    // Values of 330 bytes do not divide the totals evenly in general: 300'000 bytes make 909 whole
    // values and a last one of 30.
    const ByteVector value(330, 3);
    for (const Case& c : {Case{300'000, false}, Case{3'300'000, false}, Case{9'000'000, false},
                          Case{20'300'000, true}}) {
        SCOPED_TRACE(c.values);
        KeptBytesWriter writer;
        std::vector<KeptBytes*> blocks;
        std::size_t kept = 0;
        for (std::size_t left = c.values; left > 0;) {
            const std::size_t size = std::min(left, value.size());
            // The bound is renewed before each value, as a reader moving through a file would do
            // it, and ends at the size of the last value.
            writer.expectAtMost(left);
            const auto [block, at] = writer.keep(std::span(value.data(), size));
            ASSERT_EQ(ByteVector(at, at + size), ByteVector(value.begin(), value.begin() + size));
            // The first user of a new block stays counted in the list, and the user added by a
            // later value is released at once. Each listed block is thus left with one user, which
            // the loop at the end releases.
            if (blocks.empty() || blocks.back() != block) {
                blocks.push_back(block);
            } else {
                block->release();
            }
            kept += size;
            left -= size;
        }
        std::size_t held = 0;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            // The block's header counts towards its size, because it is header and capacity
            // together that should fill a chunk exactly.
            const std::size_t bytes = blocks[i]->capacity() + sizeof(KeptBytes);
            held += bytes;
            if (i + 1 < blocks.size()) {
                EXPECT_EQ(bytes, KeptBytesWriter::kChunkSize) << "block " << i;
            } else {
                EXPECT_EQ(bytes == KeptBytesWriter::kChunkSize, c.lastWhole);
            }
        }
        // An eighth of the values plus a fixed 4096 bytes is the most that may be added. For
        // 300'000 bytes the limit is 341'596.
        EXPECT_LE(held, kept + kept / 8 + 4096);
        for (KeptBytes* block : blocks) {
            block->release();
        }
    }
}

// Past its growing blocks the writer sizes frame blocks by the frames the
// rest of the file should hold, judged by the frames so far; a file whose
// later frames are smaller (more frames than judged) or larger must read the
// same.
struct FrameFileShape {
    const char* name;
    std::uint64_t firstHalfStep;  // file bytes per frame; 0: the file is not told
    std::uint64_t secondHalfStep;
};

class FrameBlocksOfAFile : public testing::TestWithParam<FrameFileShape> {};

TEST_P(FrameBlocksOfAFile, FramesOutliveTheWriterAndGoInAnyOrder) {
    // Enough frames to fill the growing blocks and two huge ones.
    constexpr int kFrames = 40'000;
    const FrameFileShape& shape = GetParam();
    // SmallerLater makes 25'200'000 bytes. At the halfway point 24'000'000 are read, and the
    // 1'200'000 left would hold 1'000 frames at 1'200 bytes each, but 20'000 follow. LargerLater
    // misjudges the other way: 400'000 frames seem to be left where 20'000 come.
    const std::uint64_t fileBytes = (shape.firstHalfStep + shape.secondHalfStep) * (kFrames / 2);
    std::uint64_t read = 0;
    std::vector<FramePtr> frames;
    {
        // The writer lives in this inner scope alone, so from here on the frames themselves have
        // to keep their blocks alive.
        KeptBytesWriter writer;
        for (int i = 0; i < kFrames; ++i) {
            if (fileBytes > 0) {
                // What is left is given before the frame's own bytes are added to read, so the
                // bound still includes the frame about to be made.
                writer.expectAtMost(fileBytes - read);
                read += i < kFrames / 2 ? shape.firstHalfStep : shape.secondHalfStep;
            }
            frames.push_back(writer.frame("k" + std::to_string(i)));
            frames.back()->value = Value(i);
        }
    }
    // Every other one first, then the rest backwards; the others stay whole.
    for (int i = 0; i < kFrames; i += 2) {
        frames[static_cast<std::size_t>(i)].reset();
    }
    for (int i = kFrames - 1; i >= 0; --i) {
        // The picked indexes 1, 1001 and so on up to 39'001 are odd, so their frames survived the
        // loop above. For even indexes the reset below finds an empty pointer and does nothing.
        if (i % 1000 == 1) {
            const FramePtr& frame = frames[static_cast<std::size_t>(i)];
            ASSERT_EQ(frame->key, Key("k" + std::to_string(i)));
            ASSERT_EQ(frame->value, Value(i));
        }
        frames[static_cast<std::size_t>(i)].reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, FrameBlocksOfAFile,
                         testing::Values(FrameFileShape{"NotTold", 0, 0},
                                         FrameFileShape{"Even", 300, 300},
                                         FrameFileShape{"SmallerLater", 1200, 60},
                                         FrameFileShape{"LargerLater", 60, 1200}),
                         [](const testing::TestParamInfo<FrameFileShape>& shape) {
                             return std::string(shape.param.name);
                         });

// Runs each test on a plain and on an encrypted box, since the bytes to keep come out of the file
// in one case and out of the cipher in the other.
class KeptValuesInABox : public test::StoreTest, public testing::WithParamInterface<bool> {
protected:
    BoxOptions options() const {
        BoxOptions options;
        if (GetParam()) {
            options.encryptionCipher = std::make_shared<QuorvAesCipher>(std::vector<int>(32, 7));
        }
        return options;
    }
    // Values that were put are held decoded, so a box has to be closed and opened again before it
    // has kept ones. The same options are passed, because an encrypted box needs its cipher to be
    // read.
    std::shared_ptr<Box> reopen(const std::shared_ptr<Box>& box) {
        box->close();
        reopenStore();
        return store->openBox("b", options());
    }
    // Each record differs in its id and its date, so a value served from a neighbour's bytes does
    // not compare equal. Its parts are all of kinds that may wait.
    static Value recordOf(int i) {
        return Value::map({{"id", "r" + std::to_string(i)},
                           {"at", DateTime{1'700'000'000'000'000 + i * 1000, true}},
                           {"tags", StringList{"şube"}}});
    }
};

TEST_P(KeptValuesInABox, ReadOnDemandAsTheyWereWritten) {
    auto box = store->openBox("b", options());
    for (int i = 0; i < 20; ++i) {
        box->put("k" + std::to_string(i), recordOf(i));
    }
    box->put("big", BigInt::parse("98765432109876543210"));
    box = reopen(box);

    // Holding the frame itself lets the test see its state change when the box is read by key.
    const FramePtr kept = box->keystore().get("k3");
    ASSERT_TRUE(kept->value.isEncoded());
    EXPECT_FALSE(box->keystore().get("big")->value.isEncoded()) << "decoded at opening";

    // The first read decodes the value and keeps it decoded.
    EXPECT_EQ(box->get("k3"), recordOf(3));
    EXPECT_FALSE(kept->value.isEncoded());
    EXPECT_EQ(box->get("k3"), recordOf(3));
    // Reading k3 must not decode its neighbours.
    EXPECT_TRUE(box->keystore().get("k4")->value.isEncoded());

    // A listing hands every value out in key order, decoding kept ones as it
    // goes and leaving them kept; a second listing reads the same.
    const std::vector<Value> expected = [] {
        std::vector<std::string> keys{"big"};
        for (int i = 0; i < 20; ++i) {
            keys.push_back("k" + std::to_string(i));
        }
        // Sorting as strings gives the box's key order because the keys are plain ASCII: big, k0,
        // k1, k10 to k19, k2 and so on.
        std::sort(keys.begin(), keys.end());
        std::vector<Value> values;
        for (const std::string& key : keys) {
            values.push_back(key == "big" ? Value(BigInt::parse("98765432109876543210"))
                                          : recordOf(std::stoi(key.substr(1))));
        }
        return values;
    }();
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<Value> seen;
        const BoxValues values = box->values();
        for (const Value& value : values) {
            seen.push_back(value);
        }
        EXPECT_EQ(seen, expected) << "pass " << pass;
        EXPECT_EQ(values.toVector(), expected);
        ASSERT_EQ(values.size(), expected.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(values[i], expected[i]) << i;
        }
        EXPECT_TRUE(box->keystore().get("k4")->value.isEncoded());
    }
    // A value the box holds decoded is handed out as the box holds it.
    const Value* held = &box->keystore().get("k3")->value.decoded();
    bool handedOut = false;
    for (const Value& value : box->values()) {
        handedOut = handedOut || &value == held;
    }
    EXPECT_TRUE(handedOut);
}

TEST_P(KeptValuesInABox, AListingLivesOnThroughWritesAndReadsWhatItTook) {
    auto box = store->openBox("b", options());
    for (int i = 0; i < 5; ++i) {
        box->put("k" + std::to_string(i), recordOf(i));
    }
    box = reopen(box);
    // The listing is taken before the writes, so it has to show the five original records whatever
    // happens to the box afterwards.
    const BoxValues values = box->values();
    auto it = values.begin();
    // A reference into the listing, taken without a copy: the writes that follow must not change
    // or free what it refers to.
    const Value& first = *it;
    box->put("k0", "replaced");
    box->deleteKey("k1");
    box->compact();
    EXPECT_EQ(first, recordOf(0)) << "the visited value stays while the iterator is on it";
    std::vector<Value> rest;
    for (++it; it != values.end(); ++it) {
        rest.push_back(*it);
    }
    EXPECT_EQ(rest, (std::vector<Value>{recordOf(1), recordOf(2), recordOf(3), recordOf(4)}));
    // A listing taken now sees the replacement and misses k1.
    EXPECT_EQ(box->values().toVector(),
              (std::vector<Value>{Value("replaced"), recordOf(2), recordOf(3), recordOf(4)}));
}

TEST_P(KeptValuesInABox, OverwritesDeletesAndCompactionLeaveTheOthersReadable) {
    auto box = store->openBox("b", options());
    for (int i = 0; i < 100; ++i) {
        box->put("k" + std::to_string(i), recordOf(i));
    }
    box = reopen(box);
    box->put("k1", "replaced");
    box->deleteKey("k2");
    box->compact();
    box->put("k3", "after the compaction");
    // Compaction rewrites the file but must not cost a decode of the values it carries over.
    ASSERT_TRUE(box->keystore().get("k4")->value.isEncoded());

    // Kept bytes are the frame's own, not a place in the file.
    EXPECT_EQ(box->get("k4"), recordOf(4));
    box = reopen(box);
    // One of the 100 keys was deleted; the replaced ones do not add to the length.
    EXPECT_EQ(box->length(), 99u);
    EXPECT_EQ(box->get("k1"), Value("replaced"));
    EXPECT_FALSE(box->containsKey("k2"));
    EXPECT_EQ(box->get("k3"), Value("after the compaction"));
    for (int i = 4; i < 100; ++i) {
        ASSERT_EQ(box->get("k" + std::to_string(i)), recordOf(i)) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, KeptValuesInABox, testing::Bool(),
                         [](const auto& testInfo) { return testInfo.param ? "aes" : "plain"; });

}  // namespace
}  // namespace quorv
