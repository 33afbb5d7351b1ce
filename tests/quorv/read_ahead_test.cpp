// Opening a salvaged box in two steps: its file is read and scanned on another
// thread, and the opening here takes what was found instead of reading it.
#include <gtest/gtest.h>

#include <thread>

#include "quorv/quorv_aes_cipher.h"
#include "store_fixture.h"

namespace quorv {
namespace {

// Shows which thread reads a box's file when its opening is prepared ahead. The fixture writes an
// encrypted journal, reopens the store and zeroes two read counters, one for the store's thread
// and one for other threads. A test then calls prepareOpening, runs the function it returns on a
// worker, and opens the box; in that order, and with equal options, the opening needs no read of
// its own. The remaining tests disturb that sequence and check that the opening falls back to the
// file as it then is.
constexpr int kReadAheadFrames = 20;

// Each call makes a new cipher object from the same key. The prepared opening is still taken, so
// the match does not depend on both calls sharing one cipher.
BoxOptions readAheadOptions() {
    BoxOptions options;
    options.encryptionCipher = std::make_shared<QuorvAesCipher>(std::vector<int>(32, 3));
    options.durable = true;
    options.recovery = Recovery::Salvage;
    return options;
}

class ReadAhead : public test::StoreTest {
protected:
    ReadAhead() {
        const std::shared_ptr<Box> box = store->openBox("journal", readAheadOptions());
        for (int i = 0; i < kReadAheadFrames; ++i) {
            box->put(static_cast<std::int64_t>(i), "komut-" + std::to_string(i));
        }
        box->close();
        // A box still open would need no read at all, so the store is started afresh. The counters
        // are zeroed last, to leave out the reads of the setup.
        reopenStore();
        faults.readsOnStoreThread = 0;
        faults.readsElsewhere = 0;
    }

    // Joining before returning means the reading has ended when the test goes on, so its result
    // and the counters can be used without a race.
    static void runElsewhere(const std::function<void()>& reading) {
        std::thread worker(reading);
        worker.join();
    }
};

TEST_F(ReadAhead, TheOpeningTakesWhatWasRead) {
    const std::function<void()> reading = store->prepareOpening("journal", readAheadOptions());
    // An empty function means that nothing was prepared, and calling it would throw.
    ASSERT_TRUE(reading);
    runElsewhere(reading);
    EXPECT_GT(faults.readsElsewhere, 0);

    const std::shared_ptr<Box> box = store->openBox("journal", readAheadOptions());
    EXPECT_EQ(box->length(), std::size_t{kReadAheadFrames});
    EXPECT_EQ(box->get(std::int64_t{19}), Value("komut-19"));
    EXPECT_EQ(faults.readsOnStoreThread, 0);
    // Writing after an opening that read nothing here shows that the box still knows where its
    // file ends: 21 entries must be there after reopening.
    box->put(std::int64_t{20}, "sonra");
    box->close();
    reopenStore();
    EXPECT_EQ(store->openBox("journal", readAheadOptions())->length(),
              std::size_t{kReadAheadFrames + 1});
}

// What happens between preparing and opening.
struct Meanwhile {
    const char* name;
    std::function<void(Quorv& store, const std::function<void()>& reading)> apply;
    bool readHere;  // the opening reads the file itself
    std::size_t length;
};

// ReadAhead already brings the test base class, so only the parameter interface is added.
class PreparedOpenings : public ReadAhead, public testing::WithParamInterface<Meanwhile> {};

TEST_P(PreparedOpenings, EndInOneOpeningOfTheFileAsItIs) {
    const Meanwhile& row = GetParam();
    const std::function<void()> reading = store->prepareOpening("journal", readAheadOptions());
    ASSERT_TRUE(reading);
    row.apply(*store, reading);

    const std::shared_ptr<Box> box = store->openBox("journal", readAheadOptions());
    EXPECT_EQ(box->length(), row.length);
    EXPECT_EQ(faults.readsOnStoreThread > 0, row.readHere);
    // A reading run now, after the opening, touches nothing.
    const int elsewhere = faults.readsElsewhere;
    // For the rows that never ran the reading this is its first run, for the others its second;
    // neither may reach the file of a box that is now open.
    runElsewhere(reading);
    EXPECT_EQ(faults.readsElsewhere, elsewhere);
}

INSTANTIATE_TEST_SUITE_P(
    , PreparedOpenings,
    testing::Values(
        Meanwhile{"NeverRun", [](Quorv&, const std::function<void()>&) {}, true,
                  std::size_t{kReadAheadFrames}},
        Meanwhile{"PreparedTwice",
                  [](Quorv& store, const std::function<void()>& reading) {
                      // The second request gets an empty function, while the first one stays valid
                      // and its result is still taken.
                      EXPECT_FALSE(store.prepareOpening("journal", readAheadOptions()));
                      std::thread(reading).join();
                  },
                  false, std::size_t{kReadAheadFrames}},
        Meanwhile{"Deleted",
                  [](Quorv& store, const std::function<void()>& reading) {
                      std::thread(reading).join();
                      // The file goes after it was read. Without dropping the result, the opening
                      // would bring back 20 entries of a deleted box.
                      store.deleteBoxFromDisk("journal");
                  },
                  true, 0},
        Meanwhile{"MovedAside",
                  [](Quorv& store, const std::function<void()>&) {
                      // The reading has not run yet when the file moves; the test runs it only
                      // after the opening, where it must find nothing to do.
                      store.moveBoxAside("journal", "test");
                  },
                  true, 0}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ReadAhead, AnOpeningAskedOtherwiseGivesThePreparedOneUp) {
    const std::function<void()> reading = store->prepareOpening("journal", readAheadOptions());
    runElsewhere(reading);
    BoxOptions other = readAheadOptions();
    // One differing option is enough: the finished reading is dropped and the file is read again
    // on the store's thread.
    other.durable = false;
    EXPECT_EQ(store->openBox("journal", other)->length(), std::size_t{kReadAheadFrames});
    EXPECT_GT(faults.readsOnStoreThread, 0);
}

TEST_F(ReadAhead, OnlyASalvagingOpeningOfABoxNotOpenIsPrepared) {
    EXPECT_FALSE(store->prepareOpening("journal", BoxOptions{}));
    // The returned pointer is not kept, yet the box stays open in the store, which is why the next
    // request is turned down.
    store->openBox("journal", readAheadOptions());
    EXPECT_FALSE(store->prepareOpening("journal", readAheadOptions()));
}

}  // namespace
}  // namespace quorv
