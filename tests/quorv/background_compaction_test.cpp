// Compaction copied on another thread while batches go on: the new file
// must read exactly as the old one, and until the rename the old one stays
// whole.
#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "store_fixture.h"

namespace quorv {
namespace {

using test::Contents;
using test::contentsOf;

class BackgroundCompaction : public test::StoreTest {
protected:
    BackgroundCompaction() {
        box = store->openBox("b");
        // 100 live keys written three times: 200 dead frames.
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 100; ++i) {
                box->put("k" + std::to_string(i), round * 1000 + i);
            }
        }
    }
    // While the copy runs: overwrite, delete (keys the copy holds alive)
    // and add.
    void writeMeanwhile() {
        box->put("k1", "new");
        box->deleteAll({"k2", "k3"});
        box->putAll({{"fresh", 1}, {"k4", "new"}});
        box->deleteKey("fresh");
        box->put("k5", std::string(70000, 'x'));  // past a reader's buffer
    }
    std::shared_ptr<Box> reopened() { return reopenedBox(*box); }

    std::shared_ptr<Box> box;
    std::optional<Box::CompactionHold> hold{std::in_place, store->openBox("b")};
};

TEST_F(BackgroundCompaction, TheNewFileHoldsTheCopiedFramesAndEverythingWrittenMeanwhile) {
    ASSERT_TRUE(box->compactionDue()) << "the rule is left to the holder";
    std::function<void()> copy = box->beginCompaction();
    ASSERT_TRUE(copy);
    EXPECT_FALSE(box->beginCompaction()) << "one at a time";
    std::thread worker(copy);
    writeMeanwhile();
    worker.join();
    writeMeanwhile();  // also after the copy, before the finish
    const Contents expected = contentsOf(*box);
    const auto sizeBefore = sizeOf("b.quorv");
    box->finishCompaction();

    EXPECT_EQ(contentsOf(*box), expected);
    EXPECT_LT(sizeOf("b.quorv"), sizeBefore);
    EXPECT_LT(box->keystore().deletedEntries(), 20u) << "only what died during the copy";
    EXPECT_FALSE(std::filesystem::exists(file("b.quorvc")));

    // Offsets point into the new file: a later compaction copies the right bytes.
    box->put("after", 2);
    box->compact();
    EXPECT_EQ(box->keystore().deletedEntries(), 0u);
    Contents later = expected;
    later["after"] = 2;
    EXPECT_EQ(contentsOf(*reopened()), later);
}

// The finish hands the replaced file back open, to be closed on another
// thread: closing it there must leave the box whole and still locked.
TEST_F(BackgroundCompaction, TheReplacedFileClosedElsewhereLeavesTheBoxWholeAndLocked) {
    std::function<void()> copy = box->beginCompaction();
    copy();
    writeMeanwhile();
    const auto sizeBefore = sizeOf("b.quorv");
    StorageBackend::Leftovers leftovers = box->finishCompaction();
    ASSERT_TRUE(leftovers.replaced);
    EXPECT_EQ(leftovers.replaced->size(), sizeBefore) << "the old file, untouched";
    EXPECT_TRUE(leftovers.copy);

    std::thread([dropped = std::move(leftovers)]() mutable { dropped = {}; }).join();
    box->put("after", 2);
    EXPECT_THROW(fileSystem->openLocked(file("b.quorv")), std::filesystem::filesystem_error)
        << "the new file holds the lock";
    Contents expected = contentsOf(*box);
    hold.reset();
    EXPECT_EQ(contentsOf(*reopened()), expected);
}

TEST_F(BackgroundCompaction, ACopyNeverRunByTheCallerIsDoneByTheFinish) {
    const std::function<void()> copy = box->beginCompaction();
    ASSERT_TRUE(copy);
    writeMeanwhile();
    const Contents expected = contentsOf(*box);
    box->finishCompaction();
    copy();  // late: does nothing now
    EXPECT_EQ(contentsOf(*box), expected);
    EXPECT_EQ(contentsOf(*reopened()), expected);
}

// Until the rename the data file is the whole box: a process that ends
// there (here: its files as they are, opened by another store) loses nothing.
TEST_F(BackgroundCompaction, BeforeTheRenameTheDataFileHoldsEverything) {
    std::function<void()> copy = box->beginCompaction();
    copy();
    writeMeanwhile();
    const Contents expected = contentsOf(*box);

    test::TempFolder elsewhere;
    std::filesystem::copy(folder.path(), elsewhere.path(),
                          std::filesystem::copy_options::recursive);
    ASSERT_TRUE(std::filesystem::exists(elsewhere.path() / "b.quorvc"));
    Quorv restarted(QuorvOptions{nullptr, nullptr, [](std::string_view) {}});
    restarted.init(elsewhere.path());
    EXPECT_EQ(contentsOf(*restarted.openBox("b")), expected);
    EXPECT_FALSE(std::filesystem::exists(elsewhere.path() / "b.quorvc"));
}

struct GivingUp {
    const char* name;
    void (*act)(Box&);
    bool keepsValues;
};

class GivenUp : public BackgroundCompaction, public testing::WithParamInterface<GivingUp> {};

TEST_P(GivenUp, LeavesTheBoxAsItsLastWriteLeftIt) {
    std::function<void()> copy = box->beginCompaction();
    std::thread worker(copy);
    writeMeanwhile();
    const Contents expected = GetParam().keepsValues ? contentsOf(*box) : Contents{};
    GetParam().act(*box);
    worker.join();
    box->finishCompaction();  // nothing left to finish
    hold.reset();
    EXPECT_EQ(contentsOf(*reopened()), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, GivenUp,
                         testing::Values(GivingUp{"close", [](Box& b) { b.close(); }, true},
                                         GivingUp{"clear", [](Box& b) { b.clear(); }, false},
                                         GivingUp{"compact", [](Box& b) { b.compact(); }, true}),
                         [](const auto& testInfo) { return testInfo.param.name; });

TEST_F(BackgroundCompaction, AFailedCopyIsRaisedByTheFinishAndTheDataFileStaysWhole) {
    faults.failWritesAfter(3, ".quorvc");
    std::function<void()> copy = box->beginCompaction();
    copy();
    faults.heal();
    writeMeanwhile();
    const Contents expected = contentsOf(*box);
    EXPECT_THROW(box->finishCompaction(), std::filesystem::filesystem_error);
    EXPECT_FALSE(box->beginCompaction()) << "no second attempt until opened again";
    hold.reset();
    EXPECT_EQ(contentsOf(*reopened()), expected);
}

}  // namespace
}  // namespace quorv
