// Boxes opened with Recovery::Salvage: bytes that are not valid frames are
// never cut away unseen. Intact frames after damage are kept and the damage
// goes to a side file; a file that reads with no frame at all (a wrong key) or
// holds a value of a newer build is refused and left byte for byte as it was.
#include <gtest/gtest.h>

#include <functional>

#include "frame_bytes.h"
#include "quorv/quorv_aes_cipher.h"
#include "quorv/quorv_error.h"
#include "store_fixture.h"

namespace quorv {
namespace {

using test::ByteVector;
using test::readFile;
using test::writeFile;

constexpr int kFrames = 20;

std::vector<std::uint8_t> keyOf(std::uint8_t seed) {
    return std::vector<std::uint8_t>(32, seed);
}

BoxOptions salvaging(const std::vector<std::uint8_t>& key) {
    BoxOptions options;
    options.encryptionCipher = std::make_shared<QuorvAesCipher>(std::span<const std::uint8_t>(key));
    options.durable = true;
    options.recovery = Recovery::Salvage;
    return options;
}

std::vector<std::string> keysOf(Box& box) {
    std::vector<std::string> keys;
    for (const Key& key : box.keys()) {
        keys.push_back(key.toString());
    }
    return keys;
}

std::vector<std::string> allKeysBut(std::optional<int> left) {
    std::vector<std::string> keys;
    for (int i = 0; i < kFrames; ++i) {
        if (i != left) {
            keys.push_back(std::to_string(i));
        }
    }
    return keys;
}

class Salvage : public test::StoreTest {
protected:
    // Twenty frames, one per put, each under its own key 0 to 19; returns
    // where each frame lies.
    std::vector<std::pair<std::size_t, std::size_t>> writeTwenty(
        const std::vector<std::uint8_t>& key) {
        const std::shared_ptr<Box> box = store->openBox("journal", salvaging(key));
        for (int i = 0; i < kFrames; ++i) {
            box->put(static_cast<std::int64_t>(i), "komut-" + std::to_string(i));
        }
        std::vector<std::pair<std::size_t, std::size_t>> frames;
        for (const FramePtr& frame : box->keystore().frames()) {
            frames.emplace_back(static_cast<std::size_t>(frame->offset), frame->length);
        }
        box->close();
        return frames;
    }
    std::filesystem::path data() const { return file("journal.quorv"); }
};

struct Damage {
    const char* name;
    int frame;  // which frame is hit
    std::function<void(ByteVector& bytes, std::size_t offset, std::size_t length)> apply;
    std::optional<int> lost;  // the key no longer there
};

class Damages : public Salvage, public testing::WithParamInterface<Damage> {};

TEST_P(Damages, KeepEveryIntactFrameAndTheDamagedBytesAside) {
    const Damage& damage = GetParam();
    const auto frames = writeTwenty(keyOf(1));
    ByteVector bytes = readFile(data());
    const auto [offset, length] = frames[static_cast<std::size_t>(damage.frame)];
    damage.apply(bytes, offset, length);
    writeFile(data(), bytes);
    const ByteVector damagedBytes(
        bytes.begin() + static_cast<std::ptrdiff_t>(offset),
        bytes.begin() + static_cast<std::ptrdiff_t>(std::min(offset + length, bytes.size())));

    const std::shared_ptr<Box> box = store->openBox("journal", salvaging(keyOf(1)));
    EXPECT_EQ(keysOf(*box), allKeysBut(damage.lost));
    EXPECT_EQ(box->get(std::int64_t{kFrames - 2}), Value("komut-18"));
    ASSERT_EQ(console.size(), 1u);
    EXPECT_EQ(console[0], "Salvaging damaged box: " + std::to_string(damagedBytes.size()) +
                              " damaged bytes kept in journal.damaged-1.bin.");
    EXPECT_EQ(readFile(file("journal.damaged-1.bin")), damagedBytes);

    // What opens now is whole: nothing more to salvage, and writes go on.
    box->put("new", "sonra");
    box->close();
    console.clear();
    reopenStore();
    const std::shared_ptr<Box> again = store->openBox("journal", salvaging(keyOf(1)));
    EXPECT_TRUE(console.empty());
    EXPECT_EQ(again->length(), allKeysBut(damage.lost).size() + 1);
    EXPECT_EQ(again->get("new"), Value("sonra"));
    EXPECT_FALSE(std::filesystem::exists(file("journal.damaged-2.bin")));
}

INSTANTIATE_TEST_SUITE_P(
    , Damages,
    testing::Values(
        Damage{
            "OneBitFlippedInFrame2", 1,
            [](ByteVector& b, std::size_t at, std::size_t length) { b[at + length / 2] ^= 0x04; },
            1},
        Damage{"LengthFieldOfFrame2Zeroed", 1,
               [](ByteVector& b, std::size_t at, std::size_t) {
                   std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(at), 4, 0);
               },
               1},
        Damage{"FirstFrameDamaged", 0,
               [](ByteVector& b, std::size_t at, std::size_t) { b[at + 6] ^= 0xFF; }, 0},
        Damage{"LastFrameWholeButDamaged", kFrames - 1,
               [](ByteVector& b, std::size_t at, std::size_t) { b[at + 9] ^= 0x01; }, kFrames - 1},
        Damage{"LastFrameTorn", kFrames - 1,
               [](ByteVector& b, std::size_t at, std::size_t length) { b.resize(at + length - 5); },
               kFrames - 1}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Salvage, AFileThatReadsWithNoFrameIsRefusedAndLeftAsItWas) {
    writeTwenty(keyOf(1));
    const ByteVector before = readFile(data());
    try {
        store->openBox("journal", salvaging(keyOf(2)));
        ADD_FAILURE() << "expected UnreadableBoxError";
    } catch (const UnreadableBoxError& error) {
        EXPECT_EQ(error.reason(), UnreadableBoxError::Reason::NoFrameReadable);
        EXPECT_STREQ(error.tag(), "wrong-key");
    }
    EXPECT_FALSE(store->isBoxOpen("journal"));
    EXPECT_EQ(readFile(data()), before);
    EXPECT_TRUE(console.empty());
    EXPECT_FALSE(std::filesystem::exists(file("journal.damaged-1.bin")));
    // Today's recovery of a cache box opened the same way cuts it.
    EXPECT_EQ(store->openBox("journal", BoxOptions{salvaging(keyOf(2)).encryptionCipher})->length(),
              0u);
    EXPECT_EQ(sizeOf("journal.quorv"), 0u);
}

TEST_F(Salvage, AValueOfANewerBuildIsRefusedAndLeftAsItWas) {
    store->openBox("settings")->put("is_dark_theme", true);
    store->box("settings")->close();
    // Type 13 is never written by this build: a newer one's.
    ByteVector bytes = readFile(file("settings.quorv"));
    const ByteVector newer = test::sealFrame(test::concat({test::stringKey("yeni"), {13, 1}}));
    bytes.insert(bytes.end(), newer.begin(), newer.end());
    writeFile(file("settings.quorv"), bytes);
    BoxOptions options;
    options.recovery = Recovery::Salvage;
    try {
        store->openBox("settings", options);
        ADD_FAILURE() << "expected UnreadableBoxError";
    } catch (const UnreadableBoxError& error) {
        EXPECT_EQ(error.reason(), UnreadableBoxError::Reason::UnknownType);
        EXPECT_STREQ(error.tag(), "unknown-type");
    }
    EXPECT_EQ(readFile(file("settings.quorv")), bytes);
}

TEST_F(Salvage, AFirstWriteThatNeverFinishedIsNoUnreadableFile) {
    writeFile(data(), {60, 0, 0, 0, 1, 3, 'k', 'e', 'y'});  // a frame of 60 bytes, cut short
    const std::shared_ptr<Box> box = store->openBox("journal", salvaging(keyOf(1)));
    EXPECT_EQ(box->length(), 0u);
    EXPECT_EQ(sizeOf("journal.quorv"), 0u);
    EXPECT_EQ(readFile(file("journal.damaged-1.bin")).size(), 9u);
}

TEST_F(Salvage, AMovedAsideFileKeepsEveryByteAndTheBoxOpensEmpty) {
    writeTwenty(keyOf(1));
    const ByteVector before = readFile(data());
    const std::filesystem::path first = store->moveBoxAside("journal", "wrong-key-20250101");
    EXPECT_EQ(first, file("journal.wrong-key-20250101.quorv"));
    EXPECT_EQ(readFile(first), before);
    EXPECT_FALSE(std::filesystem::exists(file("journal.lock")));
    EXPECT_EQ(store->openBox("journal", salvaging(keyOf(2)))->length(), 0u);
    store->box("journal")->put(std::int64_t{0}, "yeni");
    EXPECT_THROW(store->moveBoxAside("journal", "wrong-key-20250101"), QuorvError) << "open";
    store->box("journal")->close();
    EXPECT_EQ(store->moveBoxAside("journal", "wrong-key-20250101"),
              file("journal.wrong-key-20250101-2.quorv"));
    EXPECT_EQ(readFile(first), before);
    EXPECT_THROW(store->moveBoxAside("journal", "../x"), std::invalid_argument);
}

TEST_F(Salvage, CountingABoxThatIsNotOpenTouchesNothing) {
    writeTwenty(keyOf(1));
    const ByteVector before = readFile(data());
    const auto lastWrite = std::filesystem::last_write_time(data());
    EXPECT_EQ(store->peekLength("journal", std::make_shared<QuorvAesCipher>(
                                               std::span<const std::uint8_t>(keyOf(1)))),
              std::size_t{kFrames});
    EXPECT_THROW(store->peekLength("journal", std::make_shared<QuorvAesCipher>(
                                                  std::span<const std::uint8_t>(keyOf(2)))),
                 UnreadableBoxError);
    EXPECT_THROW(store->peekLength("journal"), UnreadableBoxError) << "no key at all";
    EXPECT_EQ(readFile(data()), before);
    EXPECT_EQ(std::filesystem::last_write_time(data()), lastWrite);
    EXPECT_FALSE(std::filesystem::exists(file("journal.lock")));
    EXPECT_FALSE(store->isBoxOpen("journal"));
    EXPECT_EQ(store->peekLength("absent"), 0u);
    EXPECT_FALSE(std::filesystem::exists(file("absent.quorv")));
}

}  // namespace
}  // namespace quorv
