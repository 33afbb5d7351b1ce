// Boxes opened with Recovery::Salvage: bytes that are not valid frames are
// never cut away unseen. Intact frames after damage are kept and the damage
// goes to a side file; frames of a newer build go whole into a box file of
// their own; a file that reads with no frame at all (a wrong key) is refused
// and left byte for byte as it was. The scan's work grows with the file's
// size, not with its square, whatever the damage holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "frame_bytes.h"
#include "quorv/frame_helper.h"
#include "quorv/quorv_aes_cipher.h"
#include "quorv/quorv_error.h"
#include "store_fixture.h"
#include "test_records.h"

namespace quorv {
namespace {

using test::ByteVector;
using test::readFile;
using test::writeFile;

// Damages, extends or swaps the file of a closed box and checks what a salvaging opening makes of
// it. Most tests write twenty entries, close the box, work on the raw bytes, reopen the store and
// open the box again. They then compare the surviving keys, the console line and the side file
// byte for byte. A further opening often follows, to show that the first one left a whole file
// behind. The raw bytes may be touched only while the box is closed.
constexpr int kFrames = 20;

std::vector<std::uint8_t> keyOf(std::uint8_t seed) {
    return std::vector<std::uint8_t>(32, seed);
}

// The cipher is made from the key given, so a test can open one file with the key of seed 1 and
// again with that of seed 2, which stands for a wrong key.
BoxOptions salvaging(const std::vector<std::uint8_t>& key) {
    BoxOptions options;
    options.encryptionCipher = std::make_shared<QuorvAesCipher>(std::span<const std::uint8_t>(key));
    options.durable = true;
    options.recovery = Recovery::Salvage;
    return options;
}

// Keys are compared as text but in the box's own order, so a list that matches also proves the
// order: 9 comes before 10.
std::vector<std::string> keysOf(Box& box) {
    std::vector<std::string> keys;
    for (const Key& key : box.keys()) {
        keys.push_back(key.toString());
    }
    return keys;
}

// With no value in left, the comparison is true for every i and all twenty keys are returned; with
// 1 in it, the list runs 0, 2, 3 and on to 19.
std::vector<std::string> allKeysBut(std::optional<int> left) {
    std::vector<std::string> keys;
    for (int i = 0; i < kFrames; ++i) {
        if (i != left) {
            keys.push_back(std::to_string(i));
        }
    }
    return keys;
}

bool salvageListed(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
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
        // The positions are taken while the box is open. Keys are written in rising order, one
        // frame each, so entry i of the result is the frame of key i.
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
    // Counted from 0, so it is also the key of the frame that is hit.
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
    // Taken after the damage was applied, since the side file must hold the bytes as they were
    // found. The bound matters for the torn frame: the file ends 5 bytes before offset + length.
    const ByteVector damagedBytes(
        bytes.begin() + static_cast<std::ptrdiff_t>(offset),
        bytes.begin() + static_cast<std::ptrdiff_t>(std::min(offset + length, bytes.size())));

    const std::shared_ptr<Box> box = store->openBox("journal", salvaging(keyOf(1)));
    EXPECT_EQ(keysOf(*box), allKeysBut(damage.lost));
    // No row hits frame 18. Where frame 0 or 1 is damaged it lies well behind the damage, so its
    // value proves that the scan picked up the frames again.
    EXPECT_EQ(box->get(std::int64_t{kFrames - 2}), Value("komut-18"));
    ASSERT_EQ(console.size(), 1u);
    EXPECT_EQ(console[0], "Salvaging damaged box: " + std::to_string(damagedBytes.size()) +
                              " damaged bytes kept in journal.damaged-1.bin.");
    EXPECT_EQ(readFile(file("journal.damaged-1.bin")), damagedBytes);

    // What opens now is whole: nothing more to salvage, and writes go on.
    box->put("new", "sonra");
    box->close();
    // Cleared so that the check below sees only what the second opening says.
    console.clear();
    reopenStore();
    const std::shared_ptr<Box> again = store->openBox("journal", salvaging(keyOf(1)));
    EXPECT_TRUE(console.empty());
    // Nineteen survivors and the entry just written make 20.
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
                   // A frame begins with its length in four bytes. With these zeroed it no longer
                   // tells where the next one starts, so the eighteen frames behind it have to be
                   // found without its help.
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
    // A refused opening must not leave the box registered as open.
    EXPECT_FALSE(store->isBoxOpen("journal"));
    EXPECT_EQ(readFile(data()), before);
    EXPECT_TRUE(console.empty());
    EXPECT_FALSE(std::filesystem::exists(file("journal.damaged-1.bin")));
    // Today's recovery of a cache box opened the same way cuts it.
    EXPECT_EQ(store->openBox("journal", BoxOptions{salvaging(keyOf(2)).encryptionCipher})->length(),
              0u);
    EXPECT_EQ(sizeOf("journal.quorv"), 0u);
}

// Which of the twenty frames a newer build wrote, with a record type this
// build has no adapter for.
struct NewerFrames {
    const char* name;
    std::vector<int> newer;
};

class SetAside : public Salvage, public testing::WithParamInterface<NewerFrames> {
protected:
    // Registered only in the store that plays the newer build. Reopening the store drops the
    // adapter, which is what makes these frames unreadable later.
    static constexpr int kNewerType = 40;
};

TEST_P(SetAside, KeepsEveryOtherFrameAndTheNewerOnesWholeInABoxFileOfTheirOwn) {
    const std::vector<int>& newer = GetParam().newer;
    store->registerAdapter(std::make_shared<test::NoteAdapter>(kNewerType));  // the newer build
    const std::shared_ptr<Box> written = store->openBox("journal", salvaging(keyOf(1)));
    for (int i = 0; i < kFrames; ++i) {
        const auto key = static_cast<std::int64_t>(i);
        if (salvageListed(newer, i)) {
            written->put(key, std::make_shared<test::Note>("yeni-" + std::to_string(i)));
        } else {
            written->put(key, "komut-" + std::to_string(i));
        }
    }
    // Taken before closing; the offsets are used below on the bytes read afterwards.
    const auto frames = written->keystore().frames();  // in file order
    written->close();
    const ByteVector before = readFile(data());
    ByteVector newerBytes;
    std::vector<std::string> kept;
    std::vector<std::string> setAside;
    for (const FramePtr& frame : frames) {
        if (salvageListed(newer, static_cast<int>(frame->key.asInt()))) {
            const auto at = before.begin() + static_cast<std::ptrdiff_t>(frame->offset);
            // Whole frames, length field included, are joined in file order. That is already the
            // form of a box file, so the expected side file needs nothing added.
            newerBytes.insert(newerBytes.end(), at, at + frame->length);
            setAside.push_back(frame->key.toString());
        } else {
            kept.push_back(frame->key.toString());
        }
    }
    reopenStore();  // this build

    const std::shared_ptr<Box> box = store->openBox("journal", salvaging(keyOf(1)));
    // In the row EveryOne this list is empty, yet the opening is not refused: frames with an
    // unknown record type are told apart from a file that a wrong key makes unreadable.
    EXPECT_EQ(keysOf(*box), kept);
    ASSERT_EQ(console.size(), 1u);
    EXPECT_EQ(console[0], "Frames this build cannot read set aside: " +
                              std::to_string(newer.size()) + " kept in journal.set-aside-1.quorv.");
    EXPECT_EQ(readFile(file("journal.set-aside-1.quorv")), newerBytes);
    EXPECT_EQ(sizeOf("journal.quorv"), before.size() - newerBytes.size())
        << "they are out of the box's own file";
    box->put(std::int64_t{kFrames}, "sonra");
    box->close();

    // Nothing more to set aside at the next opening; the newer build reads
    // what was set aside as a box.
    console.clear();
    reopenStore();
    // The entry put above is the one added: 20 for OneAmongTwenty, 1 for EveryOne.
    EXPECT_EQ(store->openBox("journal", salvaging(keyOf(1)))->length(), kept.size() + 1);
    EXPECT_TRUE(console.empty());
    EXPECT_FALSE(std::filesystem::exists(file("journal.set-aside-2.quorv")));
    // A copy under a box name of its own can be opened like any other box with the same key.
    std::filesystem::copy_file(file("journal.set-aside-1.quorv"), file("recovered.quorv"));
    // Needed before the opening, or the frames would count as unreadable once more.
    store->registerAdapter(std::make_shared<test::NoteAdapter>(kNewerType));
    const std::shared_ptr<Box> recovered = store->openBox("recovered", salvaging(keyOf(1)));
    EXPECT_EQ(keysOf(*recovered), setAside);
    const auto note = std::dynamic_pointer_cast<test::Note>(
        recovered->get(std::int64_t{newer.front()}).as<RecordPtr>());
    // The cast gives null if the value is not a Note, so the test stops here before reading its
    // text.
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text, "yeni-" + std::to_string(newer.front()));
}

INSTANTIATE_TEST_SUITE_P(
    , SetAside,
    testing::Values(NewerFrames{"OneAmongTwenty", {7}}, NewerFrames{"TheFirstAndTheLast", {0, 19}},
                    NewerFrames{"EveryOne",
                                {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                 19}}),
    [](const auto& row) { return std::string(row.param.name); });

// The newest frame of a key decides: a newer build's value there ends the
// value this build wrote before, which never comes back.
TEST_F(Salvage, ANewerValueEndsTheOlderValueOfItsKey) {
    // The file gets three frames: an old text for tema, a newer build's value for tema, and dil.
    // No cipher is set, so this covers a plain box as well.
    store->registerAdapter(std::make_shared<test::NoteAdapter>(40));
    BoxOptions options;
    options.recovery = Recovery::Salvage;
    const std::shared_ptr<Box> written = store->openBox("settings", options);
    written->put("tema", "koyu");
    written->put("tema", std::make_shared<test::Note>("yeni"));
    written->put("dil", "tr");
    written->close();
    reopenStore();

    EXPECT_EQ(keysOf(*store->openBox("settings", options)), std::vector<std::string>{"dil"});
    store->box("settings")->close();
    reopenStore();
    // The newer frame has left the file by now. If the older frame of tema were still there and
    // counted, the key would come back at this second opening.
    EXPECT_EQ(keysOf(*store->openBox("settings", options)), std::vector<std::string>{"dil"});
    EXPECT_TRUE(std::filesystem::exists(file("settings.set-aside-1.quorv")));
    EXPECT_FALSE(std::filesystem::exists(file("settings.set-aside-2.quorv")));
}

// A tail of crafted length fields: every 16th offset announces a frame with a
// key that runs exactly to the end of the file, long as an encrypted frame
// can be. Checksumming each such frame over its bytes costs the square of the
// tail's size (about 3.4e10 bytes for a 1 MiB tail).
test::ByteVector salvageCraftedTail(std::size_t size) {
    test::ByteVector tail(size, 0x5A);
    // Each header gives the distance to the end as its length: in a tail of 65,549 bytes the first
    // says 65,549 and the one at offset 16 says 65,533. The last header is at 65,520, and the 13
    // bytes from 65,536 on stay filler.
    for (std::size_t at = 0; at + 16 <= size; at += 16) {
        const auto left = static_cast<std::uint32_t>(size - at);
        for (std::size_t i = 0; i < 4; ++i) {
            // The length is stored lowest byte first.
            tail[at + i] = static_cast<std::uint8_t>(left >> (8 * i));
        }
        tail[at + 4] = format::kIntKey;
    }
    return tail;
}

struct CraftedTail {
    const char* name;
    std::size_t bytes;  // 13 past a multiple of 16: whole encrypted values
    bool encrypted;
};

class CraftedTails : public Salvage, public testing::WithParamInterface<CraftedTail> {};

TEST_P(CraftedTails, CostWorkInProportionToTheFilesSize) {
    const CraftedTail& row = GetParam();
    BoxOptions options = salvaging(keyOf(1));
    if (!row.encrypted) {
        // The scan below then gets a null cipher and the box is written and opened as a plain one.
        options.encryptionCipher = nullptr;
    }
    const std::shared_ptr<Box> written = store->openBox("journal", options);
    for (int i = 0; i < kFrames; ++i) {
        written->put(static_cast<std::int64_t>(i), "komut-" + std::to_string(i));
    }
    written->close();
    ByteVector bytes = readFile(data());
    // The size before the tail is added is also the offset where the damage must be reported to
    // start.
    const std::size_t intact = bytes.size();
    const ByteVector tail = salvageCraftedTail(row.bytes);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    writeFile(data(), bytes);

    // The scan is called directly because its result carries the work counters. It uses the
    // registry of the store that wrote the box, before that store is replaced.
    const FrameHelper::Salvage found =
        FrameHelper::scanSalvaging(bytes, store->registry(), options.encryptionCipher.get());
    EXPECT_EQ(found.frames.size(), std::size_t{kFrames});
    // The tail must come back as one piece, not as one piece for each announced frame.
    ASSERT_EQ(found.damaged.size(), 1u);
    EXPECT_EQ(found.damaged[0].offset, intact);
    EXPECT_EQ(found.damaged[0].length, tail.size());
    // At most one try for each byte of the file, so no offset may be gone over again and again.
    EXPECT_LE(found.offsetsTried, bytes.size());
    // For the 1 MiB tail this allows about 4.2 million bytes, thousands of times less than summing
    // each announced frame on its own.
    EXPECT_LE(found.bytesChecksummed, 4 * bytes.size());

    reopenStore();
    EXPECT_EQ(store->openBox("journal", options)->length(), std::size_t{kFrames});
    // The opening through the store must reach the same verdict as the direct scan and keep the
    // tail unchanged.
    EXPECT_EQ(readFile(file("journal.damaged-1.bin")), tail);
}

INSTANTIATE_TEST_SUITE_P(
    , CraftedTails,
    testing::Values(CraftedTail{"A64KiBTailOfAnEncryptedBox", (std::size_t{64} << 10) + 13, true},
                    CraftedTail{"A1MiBTailOfAnEncryptedBox", (std::size_t{1} << 20) + 13, true},
                    CraftedTail{"A1MiBTailOfAPlainBox", (std::size_t{1} << 20) + 13, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Salvage, AFirstWriteThatNeverFinishedIsNoUnreadableFile) {
    // No frame can be read here either, but the only one announces 60 bytes where 9 exist. That is
    // taken as an unfinished write, not as a wrong key: the box opens empty and the 9 bytes go to
    // the side file.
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
    // Another key works here because the file written with the first one is out of the way; the
    // box starts anew.
    EXPECT_EQ(store->openBox("journal", salvaging(keyOf(2)))->length(), 0u);
    store->box("journal")->put(std::int64_t{0}, "yeni");
    EXPECT_THROW(store->moveBoxAside("journal", "wrong-key-20250101"), QuorvError) << "open";
    store->box("journal")->close();
    // The name is already taken by the first file, so a number is added instead of replacing it.
    // The check that follows proves that the first file kept its bytes.
    EXPECT_EQ(store->moveBoxAside("journal", "wrong-key-20250101"),
              file("journal.wrong-key-20250101-2.quorv"));
    EXPECT_EQ(readFile(first), before);
    // This label would lead out of the store's folder. It is refused with an argument error, a
    // different type from the one for an open box.
    EXPECT_THROW(store->moveBoxAside("journal", "../x"), std::invalid_argument);
}

TEST_F(Salvage, CountingABoxThatIsNotOpenTouchesNothing) {
    writeTwenty(keyOf(1));
    const ByteVector before = readFile(data());
    // The time of the last write is compared as well, since rewriting equal bytes would pass the
    // comparison of contents.
    const auto lastWrite = std::filesystem::last_write_time(data());
    EXPECT_EQ(store->peekLength("journal", std::make_shared<QuorvAesCipher>(
                                               std::span<const std::uint8_t>(keyOf(1)))),
              std::size_t{kFrames});
    // A wrong key must raise an error and not give a count of 0, which would look like an empty
    // box.
    EXPECT_THROW(store->peekLength("journal", std::make_shared<QuorvAesCipher>(
                                                  std::span<const std::uint8_t>(keyOf(2)))),
                 UnreadableBoxError);
    EXPECT_THROW(store->peekLength("journal"), UnreadableBoxError) << "no key at all";
    EXPECT_EQ(readFile(data()), before);
    EXPECT_EQ(std::filesystem::last_write_time(data()), lastWrite);
    EXPECT_FALSE(std::filesystem::exists(file("journal.lock")));
    EXPECT_FALSE(store->isBoxOpen("journal"));
    // A box without a file counts as empty, and asking must not create the file.
    EXPECT_EQ(store->peekLength("absent"), 0u);
    EXPECT_FALSE(std::filesystem::exists(file("absent.quorv")));
}

}  // namespace
}  // namespace quorv
