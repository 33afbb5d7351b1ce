/*
 * Pins down the frame format and what a scan does with intact, damaged and undecodable frames. The
 * FrameScan fixture encodes frames or takes bytes built by hand, passes them to FrameHelper and
 * inspects the Keystore that results. A scan returns -1 when it accepts the bytes to their end,
 * otherwise the offset where the valid data stops. A bad length or checksum ends the scan quietly,
 * while a frame with a matching checksum but undecodable content throws. The last tests hold
 * streaming and one-pass loading to the results of the plainer ways.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <stdexcept>

#include "event_queue.h"
#include "frame_bytes.h"
#include "quorv/binary_writer_impl.h"
#include "quorv/frame_helper.h"
#include "quorv/keystore.h"
#include "quorv/posix_file_system.h"
#include "quorv/quorv_aes_cipher.h"
#include "quorv/quorv_error.h"
#include "store_fixture.h"
#include "test_records.h"

namespace quorv {
namespace {

using test::ByteVector;
using test::sealFrame;
using test::stringKey;

// Frames worked out by hand: put "a" = 5 (integer) and delete 7; the
// checksums come from an independent CRC-32.
const ByteVector kPutA5{0x14, 0x00, 0x00, 0x00, 0x01, 0x01, 0x61, 0x01, 0x00, 0x00,
                        0x00, 0x00, 0x00, 0x00, 0x14, 0x40, 0x2b, 0x47, 0xaa, 0xf5};
// 13 bytes: length (4), key type 0 and a 32-bit little-endian 7 (5), checksum (4). A delete frame
// has no value bytes, whereas the put above spends 9 on its value: a type byte and 5.0 as a
// double.
const ByteVector kDelete7{0x0d, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00,
                          0x00, 0x00, 0x40, 0xcb, 0x91, 0x8a};

class FrameScan : public testing::Test {
protected:
    // Writes the frames back to back, as they would lie in a box file. Without a cipher the values
    // are stored in the clear.
    ByteVector encode(std::initializer_list<FramePtr> frames, QuorvCipher* cipher = nullptr) {
        BinaryWriterImpl writer(registry);
        for (const FramePtr& frame : frames) {
            writer.writeFrame(*frame, cipher);
        }
        return {writer.toBytes().begin(), writer.toBytes().end()};
    }
    // Loads into the fixture's own keystore, so a second scan in the same test meets what the
    // first one left there. Tests that need a clean start make their own Keystore.
    std::int64_t scan(const ByteVector& file, QuorvCipher* cipher = nullptr) {
        return FrameHelper::framesFromBytes(file, keystore, registry, cipher);
    }

    TypeRegistry registry;
    test::EventQueue events;
    // Must come after events, whose dispatcher its initializer uses.
    Keystore keystore{{}, events.dispatcher()};
};

TEST_F(FrameScan, PutAndDeleteFramesMatchTheBytesWorkedOutByHand) {
    EXPECT_EQ(encode({Frame::put("a", 5)}), kPutA5);
    EXPECT_EQ(encode({Frame::tombstone(7)}), kDelete7);
}

TEST_F(FrameScan, AnEmptyFileIsAnEmptyBox) {
    EXPECT_EQ(scan({}), -1);
    EXPECT_EQ(keystore.length(), 0u);
}

TEST_F(FrameScan, LoadsFramesWithTheirOffsetsAndLengths) {
    // The frames take 20, 13 and some more bytes, so they start at 0, 20 and 33. Key 7 is deleted
    // first and put afterwards, so it must be present.
    const ByteVector file = test::concat({kPutA5, kDelete7, encode({Frame::put(7, "x")})});
    EXPECT_EQ(scan(file), -1);
    // Integer keys sort before string keys, whatever their order in the file.
    EXPECT_EQ(keystore.getKeys(), (std::vector<Key>{7, "a"}));
    EXPECT_EQ(keystore.get("a")->offset, 0);
    EXPECT_EQ(keystore.get("a")->length, 20u);
    EXPECT_EQ(keystore.get(7)->offset, 33);
    EXPECT_EQ(keystore.get(7)->value, Value("x"));
    EXPECT_EQ(events.pending(), 0u) << "loading raises no events";
}

// One to three bytes are too few for even the 4-byte length field, so the scan cannot read another
// frame and stops at 20, the end of the intact one.
class StrayTail : public FrameScan, public testing::WithParamInterface<int> {};

TEST_P(StrayTail, EndsTheValidDataAtItsOffset) {
    ByteVector file = kPutA5;
    file.insert(file.end(), static_cast<std::size_t>(GetParam()), 0);
    EXPECT_EQ(scan(file), 20);
    EXPECT_EQ(keystore.get("a")->value, Value(5));
}

INSTANTIATE_TEST_SUITE_P(OneToThreeBytes, StrayTail, testing::Values(1, 2, 3));

// The length field counts itself and the checksum, so 8 is the least it can hold. The bad frame
// has 20 bytes left in the file, which makes 21 one too many.
struct LengthCase {
    const char* name;
    std::uint32_t length;
};

class BadLengthField : public FrameScan, public testing::WithParamInterface<LengthCase> {};

TEST_P(BadLengthField, EndsTheScanAtTheFramesStart) {
    ByteVector second = kPutA5;
    // Overwrites the length field in little-endian order. The bad frame follows the 13-byte
    // delete, hence the expected 13.
    for (int i = 0; i < 4; ++i) {
        second[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(GetParam().length >> (8 * i));
    }
    EXPECT_EQ(scan(test::concat({kDelete7, second})), 13);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadLengthField,
                         testing::Values(LengthCase{"below_minimum", 7}, LengthCase{"zero", 0},
                                         LengthCase{"one_past_the_end", 21},
                                         LengthCase{"four_gigabytes", 0xFFFFFFFF}),
                         [](const auto& testInfo) { return testInfo.param.name; });

TEST_F(FrameScan, AFlippedByteAnywhereEndsTheScanAtItsFrameAndDropsLaterIntactFrames) {
    const ByteVector intact = test::concat({kDelete7, kPutA5, encode({Frame::put("b", 1)})});
    // Bytes 13 to 32 are the whole middle frame, including its length and checksum. The masks flip
    // the lowest and the highest bit of each byte.
    for (std::size_t at = 13; at < 33; ++at) {
        for (const std::uint8_t mask : {0x01, 0x80}) {
            ByteVector file = intact;
            file[at] ^= mask;
            Keystore fresh({}, events.dispatcher());
            EXPECT_EQ(FrameHelper::framesFromBytes(file, fresh, registry, nullptr), 13)
                << "byte " << at;
            // The leading delete leaves no key behind, and "b" must not be loaded although its own
            // frame is intact: nothing after a damaged frame is trusted.
            EXPECT_EQ(fresh.length(), 0u) << "byte " << at;
        }
    }
}

TEST_F(FrameScan, AFrameChecksOnlyUnderTheKeyThatWroteIt) {
    std::vector<int> key(32);
    std::iota(key.begin(), key.end(), 1);
    QuorvAesCipher writer(key);
    const ByteVector file = encode({Frame::put("secret", "value")}, &writer);

    auto other = key;
    // The first key byte was 1, so the two keys differ in that byte alone.
    other[0] = 0;
    QuorvAesCipher otherKey(other);
    // The key's CRC seeds the frame checksum, so a wrong or absent key shows up as a checksum
    // mismatch at offset 0, before any value is decrypted.
    EXPECT_EQ(scan(file, &otherKey), 0);
    EXPECT_EQ(scan(file, nullptr), 0);
    QuorvAesCipher sameKey(key);
    EXPECT_EQ(scan(file, &sameKey), -1);
    EXPECT_EQ(keystore.get("secret")->value, Value("value"));
}

TEST_F(FrameScan, KeysAndLengthsOfAnEncryptedBoxAreInTheClearButValuesAreNot) {
    QuorvAesCipher cipher(std::vector<int>(32, 7));
    const ByteVector file = encode({Frame::put("visible-key", "hidden-value")}, &cipher);
    const std::string text(file.begin(), file.end());
    EXPECT_NE(text.find("visible-key"), std::string::npos);
    EXPECT_EQ(text.find("hidden-value"), std::string::npos);
    // Byte 0 is the low byte of the length field. It equals the size because this single frame is
    // shorter than 256 bytes.
    EXPECT_EQ(file[0], file.size());
}

TEST_F(FrameScan, LaterFramesOfAKeyWin) {
    const ByteVector puts = encode({Frame::put("a", 1), Frame::put("a", 2)});
    EXPECT_EQ(scan(puts), -1);
    EXPECT_EQ(keystore.get("a")->value, Value(2));
    EXPECT_EQ(scan(test::concat({puts, encode({Frame::tombstone("a")})})), -1);
    EXPECT_FALSE(keystore.containsKey("a"));
}

TEST_F(FrameScan, ExtremeKeysRoundTrip) {
    // 255 is the most a one-byte key length can hold, and 4294967295 is the largest unsigned
    // 32-bit integer.
    const std::string longest(255, 'z');
    const ByteVector file =
        encode({Frame::put(4294967295LL, 1), Frame::put(longest, 2), Frame::put("", 3)});
    EXPECT_EQ(scan(file), -1);
    EXPECT_EQ(keystore.getKeys(), (std::vector<Key>{4294967295LL, "", longest}));
    // Length field, key type and key length, number value, checksum: 19 bytes.
    EXPECT_EQ(keystore.get("")->length, 4u + 2u + 9u + 4u) << "the empty key takes 2 bytes";
}

TEST_F(FrameScan, BytesOfTheValueRegionThatTheValueDoesNotUseAreSkipped) {
    // "a" = true followed by three spare bytes, then an ordinary frame.
    const ByteVector padded = sealFrame(test::concat({stringKey("a"), {3, 1, 0xEE, 0xEE, 0xEE}}));
    // The padded frame is 16 bytes long by its length field, and the next one must be looked for
    // there, not three bytes earlier where the value ended.
    EXPECT_EQ(scan(test::concat({padded, kDelete7, kPutA5})), -1);
    EXPECT_EQ(keystore.getKeys(), (std::vector<Key>{"a"}));
    EXPECT_EQ(keystore.get("a")->value, Value(5)) << "the last frame of the file wins";
}

// A frame that is whole by its checksum but has content that makes no sense. Such a frame must
// raise an error and not pass for a torn end of the file.
struct DecodeFailureCase {
    const char* name;
    ByteVector body;  // key and value bytes of a frame whose checksum matches
    const char* message;
};

class UndecodableFrames : public FrameScan,
                          public testing::WithParamInterface<DecodeFailureCase> {};

TEST_P(UndecodableFrames, FailTheScanWithAnError) {
    const ByteVector file = test::concat({kPutA5, sealFrame(GetParam().body)});
    // Caught by hand because the cases throw different types and the message is what matters.
    try {
        scan(file);
        FAIL() << "no error";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos)
            << error.what();
    }
}

// Key type 2 is neither integer (0) nor string (1). The two "longer" cases claim 9 bytes where one
// is left, byte 0xC0 never occurs in valid UTF-8, and type 33 has no adapter in this registry.
INSTANTIATE_TEST_SUITE_P(
    Cases, UndecodableFrames,
    testing::Values(
        DecodeFailureCase{
            "key_byte_2", {2, 0, 0, 0, 0, 0}, "Unsupported key type. Frame might be corrupted."},
        DecodeFailureCase{"no_key_at_all", {}, "Not enough bytes available."},
        DecodeFailureCase{
            "string_key_longer_than_frame", {1, 9, 'a'}, "Not enough bytes available."},
        DecodeFailureCase{"value_longer_than_frame",
                          {1, 1, 'a', 4, 9, 0, 0, 0, 'x'},
                          "Not enough bytes available."},
        DecodeFailureCase{"malformed_utf8_key", {1, 1, 0xC0, 0}, "Malformed UTF-8"},
        DecodeFailureCase{"unregistered_record",
                          {1, 1, 'a', 33, 0},
                          "Cannot read, unknown typeId: 33. Did you forget to register an "
                          "adapter?"}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST_F(FrameScan, ARecordFrameReadsOnceItsAdapterIsRegistered) {
    // Type 33, then the record's fields: a string (type 4, 4-byte length 1, "t") and a number
    // (type 1, eight zero bytes for 0.0).
    const ByteVector file = sealFrame(
        test::concat({stringKey("n"), {33, 4, 1, 0, 0, 0, 't', 1}, {0, 0, 0, 0, 0, 0, 0, 0}}));
    EXPECT_THROW(scan(file), QuorvError);
    registry.registerAdapter(std::make_shared<test::NoteAdapter>());
    // A new keystore, so that nothing from the scan that threw can affect the result.
    Keystore fresh({}, events.dispatcher());
    EXPECT_EQ(FrameHelper::framesFromBytes(file, fresh, registry, nullptr), -1);
    EXPECT_TRUE(fresh.get("n")->value.as<RecordPtr>()->equals(test::Note("t", 0)));
}

TEST_F(FrameScan, AnEncryptedValueThatIsNotWholeBlocksGivesThePaddingError) {
    QuorvAesCipher cipher(std::vector<int>(32, 3));
    // IV and five bytes, sealed with the right key CRC so the checksum matches.
    const ByteVector file =
        sealFrame(test::concat({stringKey("k"), ByteVector(16 + 5, 0)}), cipher.keyCrc());
    try {
        scan(file, &cipher);
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Invalid or corrupted pad block");
    }
}

// The same box image scanned whole and streamed from a file through buffers
// of several sizes, intact and damaged: the same frames, the same end.
struct StreamCase {
    const char* name;
    std::size_t chunkSize;
    // Applied to the intact image (frames of 20 bytes up to ~5 kB).
    void (*damage)(ByteVector&);
};

class StreamedScan : public FrameScan, public testing::WithParamInterface<StreamCase> {};

TEST_P(StreamedScan, MatchesTheWholeImageScan) {
    std::vector<FramePtr> written;
    for (int i = 0; i < 40; ++i) {
        // Forty puts over 25 keys, so those from i = 25 on replace earlier frames. Values grow
        // from 0 to 5070 bytes, which makes frames both smaller and larger than most of the
        // buffers.
        written.push_back(Frame::put("k" + std::to_string(i % 25),
                                     std::string(static_cast<std::size_t>(i * 130), 'v')));
        // Deletes a key at i = 3, 10, 17, 24, 31 and 38. Some are put again later, such as k0,
        // while k1 and k3 end up deleted.
        if (i % 7 == 3) {
            written.push_back(Frame::tombstone("k" + std::to_string(i % 5)));
        }
    }
    BinaryWriterImpl writer(registry);
    for (const FramePtr& frame : written) {
        writer.writeFrame(*frame, nullptr);
    }
    ByteVector image(writer.toBytes().begin(), writer.toBytes().end());
    GetParam().damage(image);

    const test::TempFolder folder;
    const auto path = folder.path() / "box.quorv";
    test::writeFile(path, image);
    PosixFileSystem fileSystem;
    const std::unique_ptr<File> file = fileSystem.open(path);
    Keystore streamed({}, events.dispatcher());
    const std::int64_t end = FrameHelper::framesFromFile(*file, image.size(), streamed, registry,
                                                         nullptr, GetParam().chunkSize);

    // This scan also fills the fixture's keystore, which the comparisons below rely on, so it has
    // to come first.
    EXPECT_EQ(end, scan(image));
    // Stops the test on a mismatch, because the loop dereferences the frame of each key in both
    // keystores.
    ASSERT_EQ(streamed.getKeys(), keystore.getKeys());
    for (const Key& key : keystore.getKeys()) {
        EXPECT_EQ(streamed.get(key)->value, keystore.get(key)->value);
        EXPECT_EQ(streamed.get(key)->offset, keystore.get(key)->offset);
    }
    EXPECT_EQ(streamed.deletedEntries(), keystore.deletedEntries());
}

// A 1-byte buffer is smaller than any frame, and 333 makes buffer edges fall inside frames.
// Cutting 100 bytes tears the last frame, which is over 5000 bytes long, and three stray bytes
// cannot form a length field.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamedScan,
    testing::Values(
        StreamCase{"intact_tiny_buffer", 1, [](ByteVector&) {}},
        StreamCase{"intact_odd_buffer", 333, [](ByteVector&) {}},
        StreamCase{"intact_one_chunk", FrameHelper::kScanChunkSize, [](ByteVector&) {}},
        StreamCase{"torn_tail", 1000, [](ByteVector& b) { b.erase(b.end() - 100, b.end()); }},
        StreamCase{"stray_bytes", 64, [](ByteVector& b) { b.insert(b.end(), 3, 0); }},
        StreamCase{"flipped_byte_midway", 500, [](ByteVector& b) { b[b.size() / 2] ^= 0x10; }},
        StreamCase{"length_past_the_end", 4096,
                   [](ByteVector& b) {
                       // Little-endian 0x7FFFFFFF, with two bytes after it: a length far beyond
                       // the end of the file.
                       b.insert(b.end(), {0xFF, 0xFF, 0xFF, 0x7F, 1, 2});
                   }}),
    [](const auto& testInfo) { return testInfo.param.name; });

// Loading the frames of a scan in one pass must leave the index, the dead
// frame count and the next integer key exactly as inserting them one by one.
TEST_F(FrameScan, LoadingInOnePassMatchesInsertingOneByOne) {
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 random(11);
    std::vector<FramePtr> frames;
    for (int step = 0; step < 3000; ++step) {
        const int n = static_cast<int>(random() % 400);
        // Multiples of 4 become integer keys; other multiples of 3 get a two-byte UTF-8 character
        // in front, the rest a "k". So 8 gives the integer 8, 9 a non-ASCII key and 10 "k10".
        const Key key =
            n % 4 == 0 ? Key(n) : Key((n % 3 == 0 ? "\xC3\xA7" : "k") + std::to_string(n));
        // About a quarter are deletes, and some hit a key that is absent at that point. With 3000
        // frames over at most 400 keys, most keys are replaced or deleted several times.
        frames.push_back(random() % 4 == 0 ? Frame::tombstone(key) : Frame::put(key, step));
    }
    Keystore oneByOne({}, events.dispatcher());
    for (const FramePtr& frame : frames) {
        oneByOne.insert(frame, false);
    }
    Keystore loaded({}, events.dispatcher());
    loaded.load(ScratchVector<FramePtr>(frames.begin(), frames.end()));

    ASSERT_EQ(loaded.getKeys(), oneByOne.getKeys());
    EXPECT_EQ(loaded.getValues(), oneByOne.getValues());
    EXPECT_EQ(loaded.deletedEntries(), oneByOne.deletedEntries());
    EXPECT_EQ(loaded.autoIncrement(), oneByOne.autoIncrement());
    // Compares the index's own count with the other keystore's length, since a one-pass build
    // could get the order right and the count wrong.
    EXPECT_EQ(loaded.index().length(), oneByOne.length());
    for (const Key& key : oneByOne.getKeys()) {
        // Both keystores were given the same frame pointers, so each key must lead to the same
        // last frame.
        EXPECT_EQ(loaded.get(key), oneByOne.get(key));
    }
    EXPECT_EQ(events.pending(), 0u);
}

}  // namespace
}  // namespace quorv
