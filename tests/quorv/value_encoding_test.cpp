/*
 * Pins down the byte form of stored values in both directions. A fixture whose registry knows the
 * Note adapter encodes and decodes one value at a time, and parameterised tables feed it exact
 * byte sequences, values that change on the way, malformed input and values the writer must
 * refuse. An encoded value starts with a type byte that decides how the rest is read. Malformed
 * input has to end in one of three exception types, a refused value in a QuorvError. The last test
 * follows the growth of the writer's buffer.
 */
#include <gtest/gtest.h>


#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "frame_bytes.h"
#include "quorv/binary_reader_impl.h"
#include "quorv/binary_writer_impl.h"
#include "quorv/format.h"
#include "quorv/quorv_error.h"
#include "quorv/type_registry.h"
#include "test_records.h"

namespace quorv {
namespace {


using test::ByteVector;
using test::Note;

// Little-endian binary64 of a few reals, worked out by hand.
const ByteVector kOne{0, 0, 0, 0, 0, 0, 0xF0, 0x3F};       // 1.0
const ByteVector kTwo{0, 0, 0, 0, 0, 0, 0x00, 0x40};       // 2.0
// 5.0 is 1.25 * 2^2: the exponent 1023 + 2 = 0x401 and the fraction 0.25 give the top bits 0x4014,
// stored low byte first.
const ByteVector kFive{0, 0, 0, 0, 0, 0, 0x14, 0x40};      // 5.0
// The sign is the top bit of the last byte, so 0x3F becomes 0xBF.
const ByteVector kMinusOne{0, 0, 0, 0, 0, 0, 0xF0, 0xBF};  // -1.0
const ByteVector kMinusTwo{0, 0, 0, 0, 0, 0, 0x00, 0xC0};  // -2.0

// Lets a table row place the constants above among literal bytes.
ByteVector bytes(std::initializer_list<ByteVector> parts) {
    return test::concat(parts);
}

class ValueCodec : public testing::Test {
protected:
    // The adapter's default id is 1, so notes appear as type byte 33 in the tables.
    ValueCodec() { registry.registerAdapter(std::make_shared<test::NoteAdapter>()); }

    ByteVector encode(const Value& value) {
        BinaryWriterImpl writer(registry);
        writer.write(value);
        const auto written = writer.toBytes();
        return {written.begin(), written.end()};
    }
    // Also checks that no bytes are left over, so a reader that stops early fails even if the
    // value looks right. Exceptions from read() go on to the caller, which the malformed cases
    // depend on.
    Value decode(const ByteVector& encoded) {
        BinaryReaderImpl reader(encoded, registry);
        Value value = reader.read();
        EXPECT_EQ(reader.availableBytes(), 0u) << "the value did not use all its bytes";
        return value;
    }

    TypeRegistry registry;
};

// The name becomes part of the test's name, so it has to be unique within its table and hold only
// letters, digits and underscores.
struct GoldenCase {
    const char* name;
    Value value;
    ByteVector encoded;
};

class GoldenValues : public ValueCodec, public testing::WithParamInterface<GoldenCase> {};

// Both directions are held against fixed bytes. A round trip alone would pass if writer and reader
// shared the same mistake.
TEST_P(GoldenValues, EncodeToTheFormatsBytesAndReadBack) {
    EXPECT_EQ(encode(GetParam().value), GetParam().encoded);
    EXPECT_EQ(decode(GetParam().encoded), GetParam().value);
}

// Integers and reals are both stored as binary64, so 5 and 5.0 differ only in type byte 1 or 2.
// Typed lists store bare items, while a general list (10) and a map (11) give each item, key and
// value its own type byte; map entries keep their given order. A link list is 12, the key count, a
// one-byte name length, the Latin-1 name, then its keys: 0 and four bytes for an integer, 1, a
// length byte and text for a string. Dates are held in microseconds but stored in milliseconds, so
// 2000 is written as 2.0, followed by the UTC flag.
INSTANTIATE_TEST_SUITE_P(
    EveryType, GoldenValues,
    testing::Values(
        GoldenCase{"null", Value(), {0}},
        GoldenCase{"integer_as_real", Value(5), bytes({{1}, kFive})},
        GoldenCase{"real", Value(5.0), bytes({{2}, kFive})},
        GoldenCase{"true", Value(true), {3, 1}}, GoldenCase{"false", Value(false), {3, 0}},
        GoldenCase{"string_utf8", Value("h\xC3\xA9"), {4, 3, 0, 0, 0, 'h', 0xC3, 0xA9}},
        GoldenCase{"empty_string", Value(""), {4, 0, 0, 0, 0}},
        GoldenCase{"byte_array", Value(Bytes{1, 255}), {5, 2, 0, 0, 0, 1, 255}},
        GoldenCase{"integer_list", Value(IntList{1}), bytes({{6, 1, 0, 0, 0}, kOne})},
        GoldenCase{"real_list", Value(DoubleList{-2.0}), bytes({{7, 1, 0, 0, 0}, kMinusTwo})},
        GoldenCase{"bool_list", Value(BoolList{true, false}), {8, 2, 0, 0, 0, 1, 0}},
        GoldenCase{"string_list", Value(StringList{"a"}), {9, 1, 0, 0, 0, 1, 0, 0, 0, 'a'}},
        GoldenCase{"empty_string_list", Value(StringList{}), {9, 0, 0, 0, 0}},
        GoldenCase{"empty_general_list", Value(ValueList{}), {10, 0, 0, 0, 0}},
        GoldenCase{"general_list_with_null",
                   Value::list({"a", nullptr}),
                   {10, 2, 0, 0, 0, 4, 1, 0, 0, 0, 'a', 0}},
        GoldenCase{"general_list_of_strings_stays_general",
                   Value::list({"a"}),
                   {10, 1, 0, 0, 0, 4, 1, 0, 0, 0, 'a'}},
        GoldenCase{"map_with_integer_keys_in_order", Value::map({{2, "x"}, {1, true}}),
                   bytes({{11, 2, 0, 0, 0, 1}, kTwo, {4, 1, 0, 0, 0, 'x', 1}, kOne, {3, 1}})},
        GoldenCase{"link_list",
                   Value(QuorvList{"ab", {3, "k"}}),
                   {12, 2, 0, 0, 0, 2, 'a', 'b', 0, 3, 0, 0, 0, 1, 1, 'k'}},
        GoldenCase{
            "link_list_latin1_name", Value(QuorvList{"\xC3\xA9", {}}), {12, 0, 0, 0, 0, 1, 0xE9}},
        GoldenCase{"legacy_date_local", Value(DateTimeWithoutTZ{1000}), bytes({{16}, kOne})},
        GoldenCase{"big_integer", Value(BigInt::parse("-12")), {17, 3, '-', '1', '2'}},
        GoldenCase{"date_utc", Value(DateTime{2000, true}), bytes({{18}, kTwo, {1}})},
        GoldenCase{"date_local_before_epoch", Value(DateTime{-1000, false}),
                   bytes({{18}, kMinusOne, {0}})},
        GoldenCase{"registered_record", Value(std::make_shared<Note>("hi", 2)),
                   bytes({{33, 4, 2, 0, 0, 0, 'h', 'i', 1}, kTwo})}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST_F(ValueCodec, NestedListsAndMapsRoundTrip) {
    const Value nested = Value::map(
        {{"rows", Value::list({Value::map({{"id", "r1"}, {"tags", StringList{"a", "b"}}}),
                               Value::list({1.5, IntList{1, 2}, Bytes{}})})},
         {nullptr, DateTime{1'700'000'000'000'000, true}}});
    // The date is a whole number of milliseconds, so nothing is rounded away and the values can be
    // equal.
    EXPECT_EQ(decode(encode(nested)), nested);
}

// Link lists and bit lists live behind a pointer inside a Value: a copy must
// still be a value of its own, never a second handle on the same list.
TEST(ValueCopies, LinkAndBooleanListsAreCopiedNotShared) {
    Value links(QuorvList{"people", {1, "k"}});
    Value flags(BoolList{true, false});
    const Value links0 = links;
    // Created empty first so that the next line uses copy assignment; links0 above covers copy
    // construction.
    Value flags0 = Value();
    flags0 = flags;

    // The originals change only after the copies exist, so a shared list would show the changes in
    // the copies too.
    links.as<QuorvList>().keys.emplace_back(7);
    links.as<QuorvList>().boxName = "others";
    flags.as<BoolList>()[0] = false;

    EXPECT_EQ(links0, Value(QuorvList{"people", {1, "k"}}));
    EXPECT_EQ(flags0, Value(BoolList{true, false}));
    EXPECT_NE(links, links0);
    EXPECT_NE(flags, flags0);
    EXPECT_TRUE(links0.is<QuorvList>());
    EXPECT_TRUE(flags0.is<BoolList>());
    EXPECT_EQ(links0.kind(), Value::Kind::LinkList);
    EXPECT_EQ(flags0.kind(), Value::Kind::BooleanList);

    // The two original keys and the appended 7 make three.
    const Value moved = std::move(links);
    EXPECT_EQ(moved.as<QuorvList>().keys.size(), 3U);
    // The moved-from value stays usable: an empty link list.
    const Value left = links;  // NOLINT(bugprone-use-after-move): the point of the check
    EXPECT_EQ(left, Value(QuorvList{}));
    EXPECT_TRUE(left.as<QuorvList>().keys.empty());
}

struct ConversionCase {
    const char* name;
    Value written;
    Value readBack;
};

class LossyConversions : public ValueCodec, public testing::WithParamInterface<ConversionCase> {};

TEST_P(LossyConversions, ReadBackAsTheFormatKeepsThem) {
    EXPECT_EQ(decode(encode(GetParam().written)), GetParam().readBack);
}

// 999 microseconds are 0 whole milliseconds, while -1 rounds down to -1 millisecond, read back as
// -1000; cutting towards zero would give 0. 2^53 + 1 has no binary64 form and becomes 2^53. The
// largest integer rounds up to 2^63, one past the range, so reading has to clamp it. The urgent
// note goes through its base type's adapter and returns as a plain Note, which matters because
// equals() compares exact types.
INSTANTIATE_TEST_SUITE_P(
    Cases, LossyConversions,
    testing::Values(
        ConversionCase{"sub_millisecond_dropped", DateTime{999, true}, DateTime{0, true}},
        ConversionCase{"before_epoch_rounds_down", DateTime{-1, false}, DateTime{-1000, false}},
        ConversionCase{"integer_past_2_pow_53", (std::int64_t{1} << 53) + 1, std::int64_t{1} << 53},
        ConversionCase{"largest_integer_clamps", std::numeric_limits<std::int64_t>::max(),
                       std::numeric_limits<std::int64_t>::max()},
        ConversionCase{"big_integer_leading_zeros", BigInt::parse("-007"), BigInt::parse("-7")},
        ConversionCase{"derived_record_as_base", std::make_shared<test::UrgentNote>("u", 3),
                       std::make_shared<Note>("u", 3)}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST_F(ValueCodec, AnAdapterMayLeaveOptionalTrailingFieldsOut) {
    // An older record without its priority field.
    const auto note = decode({33, 4, 1, 0, 0, 0, 'o'}).as<RecordPtr>();
    // With no bytes left after the text, the adapter keeps the default priority 0.
    EXPECT_TRUE(note->equals(Note("o", 0)));
}

// The kind names the exception type expected. For Argument only the type is compared, so those
// rows leave the message empty.
struct BadInputCase {
    const char* name;
    ByteVector encoded;
    enum { Quorv, Range, Argument } kind;
    const char* message;
};

class MalformedValues : public ValueCodec, public testing::WithParamInterface<BadInputCase> {};

// An exception of any other type leaves the test body, and the test framework reports it as a
// failure.
TEST_P(MalformedValues, FailWithAnErrorNeverACrash) {
    const auto& param = GetParam();
    try {
        decode(param.encoded);
        FAIL() << "no error";
    } catch (const QuorvError& error) {
        EXPECT_EQ(param.kind, BadInputCase::Quorv) << error.what();
        EXPECT_EQ(error.message(), param.message);
    } catch (const std::out_of_range& error) {
        EXPECT_EQ(param.kind, BadInputCase::Range) << error.what();
        EXPECT_STREQ(error.what(), param.message);
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(param.kind, BadInputCase::Argument) << error.what();
    }
}

// Wraps a null in general lists of one item each: depth 2 gives 10 1 0 0 0 10 1 0 0 0 0. The bytes
// are put together by hand because the writer refuses values nested past the cap.
ByteVector deeplyNested(int depth) {
    ByteVector out;
    for (int i = 0; i < depth; ++i) {
        out.insert(out.end(), {10, 1, 0, 0, 0});
    }
    out.push_back(0);
    return out;
}

constexpr const char* kShort = "Not enough bytes available.";

// The huge counts claim up to 4,294,967,295 items with only a few bytes behind them. They must end
// in the ordinary shortage error; a failed allocation would throw a type the test does not accept.
// The number ending in 0xF8, 0x7F is a NaN, which type 1 cannot turn into an integer. The date
// limit of 100,000,000 days is 8.64e15 ms, so 1e16 ms lies beyond it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedValues,
    testing::Values(
        BadInputCase{"never_written_type_13",
                     {13},
                     BadInputCase::Quorv,
                     "Cannot read, unknown typeId: 13. Did you forget to register an adapter?"},
        BadInputCase{"unregistered_record_type",
                     {34, 0},
                     BadInputCase::Quorv,
                     "Cannot read, unknown typeId: 34. Did you forget to register an adapter?"},
        BadInputCase{
            "string_longer_than_payload", {4, 5, 0, 0, 0, 'a'}, BadInputCase::Range, kShort},
        BadInputCase{"real_cut_short", {2, 0, 0}, BadInputCase::Range, kShort},
        BadInputCase{
            "huge_list_count", {10, 0xFF, 0xFF, 0xFF, 0xFF, 0}, BadInputCase::Range, kShort},
        BadInputCase{
            "huge_map_count", {11, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0}, BadInputCase::Range, kShort},
        BadInputCase{
            "huge_integer_list", {6, 0xFF, 0xFF, 0xFF, 0x0F, 0}, BadInputCase::Range, kShort},
        BadInputCase{"huge_string_list",
                     {9, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0},
                     BadInputCase::Range,
                     kShort},
        BadInputCase{"huge_byte_array", {5, 0xFF, 0xFF, 0xFF, 0xFF}, BadInputCase::Range, kShort},
        BadInputCase{"huge_link_list",
                     {12, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 3, 0, 0, 0},
                     BadInputCase::Range,
                     kShort},
        BadInputCase{"malformed_utf8", {4, 1, 0, 0, 0, 0xFF}, BadInputCase::Argument, ""},
        BadInputCase{"big_integer_not_decimal", {17, 2, 'x', '1'}, BadInputCase::Argument, ""},
        BadInputCase{"nested_past_the_cap", deeplyNested(300), BadInputCase::Quorv,
                     "Stored values nest too deeply."},
        BadInputCase{"integer_not_a_number",
                     {1, 0, 0, 0, 0, 0, 0, 0xF8, 0x7F},
                     BadInputCase::Quorv,
                     "Cannot convert a stored non-finite number to an integer."},
        // 1e16 ms is past 100,000,000 days.
        BadInputCase{"date_out_of_range",
                     {18, 0x00, 0x80, 0xE0, 0x37, 0x79, 0xC3, 0x41, 0x43, 1},
                     BadInputCase::Range,
                     "Date out of range: 10000000000000000 ms."}),
    [](const auto& testInfo) { return testInfo.param.name; });

// The cap counts the lists only: the null inside the innermost one does not use up another level.
TEST_F(ValueCodec, NestingUpToTheCapIsRead) {
    EXPECT_NO_THROW(decode(deeplyNested(format::kMaxNestingDepth)));
}

struct UnwritableCase {
    const char* name;
    Value value;
    const char* messageStart;
};

class UnwritableValues : public ValueCodec, public testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableValues, AreRefusedWithAQuorvError) {
    try {
        encode(GetParam().value);
        FAIL() << "no error";
    } catch (const QuorvError& error) {
        // A search from the end limited to position 0 can match only at the start, so this
        // compares a prefix and leaves the rest of the message open.
        EXPECT_EQ(error.message().rfind(GetParam().messageStart, 0), 0u) << error.message();
    }
}

// Depth 0 is a bare null, and each round wraps the value so far in a list of one item.
Value nestedValue(int depth) {
    Value value;
    for (int i = 0; i < depth; ++i) {
        value = Value::list({value});
    }
    return value;
}

// Derives straight from Record, so the Note adapter cannot serve it as a base type's adapter
// would. Its qualified name is part of an expected message below and has to change with it.
class Unregistered : public Record {};

// Big integers and link list names have a one-byte length, so 256 characters is the first size
// that does not fit. The name beyond Latin-1 is U+20AC, past the last Latin-1 character U+00FF. In
// the string list the first item is valid and the second is a lead byte with nothing after it, so
// every item has to be checked.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableValues,
    testing::Values(
        UnwritableCase{"record_without_adapter", Value(std::make_shared<Unregistered>()),
                       "Cannot write, unknown type: quorv::(anonymous namespace)::Unregistered. "
                       "Did you forget to register an adapter?"},
        UnwritableCase{"big_integer_of_256_digits", Value(BigInt::parse(std::string(256, '9'))),
                       "A big integer can have at most 255 characters"},
        UnwritableCase{"link_list_name_of_256", Value(QuorvList{std::string(256, 'b'), {}}),
                       "The box name of a link list can have at most 255 characters."},
        UnwritableCase{"link_list_name_beyond_latin1", Value(QuorvList{"\xE2\x82\xAC", {}}),
                       "The box name of a link list can only hold Latin-1 characters."},
        UnwritableCase{"link_list_negative_key", Value(QuorvList{"b", {-1}}),
                       "Integer keys need to be in the range"},
        UnwritableCase{"malformed_utf8_string", Value("\xFF"), "Strings need to be valid UTF-8."},
        UnwritableCase{"malformed_utf8_in_string_list", Value(StringList{"ok", "\xC3"}),
                       "Strings need to be valid UTF-8."},
        UnwritableCase{"nested_past_the_cap", nestedValue(format::kMaxNestingDepth + 1),
                       "Values cannot nest deeper than"}),
    [](const auto& testInfo) { return testInfo.param.name; });

// 255 fills the length byte exactly. A minus sign would count as well, as -12 is written with
// length 3.
TEST_F(ValueCodec, BigIntegerOf255DigitsIsTheLongestWritten) {
    const Value value(BigInt::parse(std::string(255, '9')));
    EXPECT_EQ(decode(encode(value)), value);
}

TEST_F(ValueCodec, WriterGrowsToTheNextPowerOfTwoOfTwiceTheUsedPartPlusTheWrite) {
    BinaryWriterImpl writer(registry);
    EXPECT_EQ(writer.capacity(), 4096u);
    writer.writeStringBytes(std::string(4000, 'a'));
    writer.writeStringBytes(std::string(96, 'b'));  // still fits
    EXPECT_EQ(writer.capacity(), 4096u);
    writer.writeStringBytes(std::string(100, 'b'));  // 2 * 4096 + 100 -> 16384
    EXPECT_EQ(writer.capacity(), 16384u);
    // Growth starts from the 4196 bytes used, not from the capacity: 2 * 16384 + 20000 would have
    // led to 65536.
    writer.writeStringBytes(std::string(20000, 'c'));  // 2 * 4196 + 20000 -> 32768
    EXPECT_EQ(writer.capacity(), 32768u);
    // The raw writes add no type or length bytes, so the size is just 4000 + 96 + 100 + 20000, and
    // unused capacity is not returned.
    EXPECT_EQ(writer.toBytes().size(), 24196u);
}

}  // namespace
}  // namespace quorv
