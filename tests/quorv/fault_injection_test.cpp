#include <gtest/gtest.h>


#include "quorv/quorv_error.h"
#include "store_fixture.h"

namespace quorv {
namespace {


using Entries = std::vector<std::pair<Key, Value>>;

class FaultInjection : public test::StoreTest {
protected:
    FaultInjection() {
        box = store->openBox("b");
        watching = box->watch([this](const BoxEvent& event) { events.push_back(event); });
    }

    std::vector<BoxEvent> delivered() {
        store->processEvents();
        return std::exchange(events, {});
    }
    std::shared_ptr<Box> reopened() { return reopenedBox(*box); }

    // After a failed batch over {"a": "x"} that ended at `validEnd`: the box
    // stays usable, the next batch goes where the failed one began, and the
    // file holds only what was written.
    void expectUsableAfterTheFailure(std::uint64_t validEnd) {
        faults.heal();
        box->put("d", 3);
        EXPECT_EQ(box->keystore().get("d")->offset, static_cast<std::int64_t>(validEnd));
        const auto after = reopened();
        EXPECT_EQ(after->keys(), (std::vector<Key>{"a", "d"}));
        EXPECT_EQ(after->get("a"), Value("x"));
    }

    std::shared_ptr<Box> box;
    std::vector<BoxEvent> events;
    Subscription watching;
};

class ShortWrites : public FaultInjection, public testing::WithParamInterface<std::uint64_t> {};

TEST_P(ShortWrites, LeaveNoTraceOfTheFailedBatchInMemoryOrOnDisk) {
    box->put("a", "x");
    delivered();
    const auto validEnd = sizeOf("b.quorv");

    // Three frames; the write stops after `GetParam()` bytes, possibly after
    // whole frames.
    faults.failWritesAfter(GetParam());
    EXPECT_THROW(box->putAll({{"a", "new"}, {"b", 1}, {"c", 2}}),
                 std::filesystem::filesystem_error);
    EXPECT_EQ(box->get("a"), Value("x"));
    EXPECT_FALSE(box->containsKey("b"));
    EXPECT_EQ(sizeOf("b.quorv"), validEnd) << "the partial batch is cut off again";
    const auto raised = delivered();
    ASSERT_EQ(raised.size(), 6u) << "three new values, then three undos";
    EXPECT_EQ(raised[3], (BoxEvent{"a", "x"}));
    expectUsableAfterTheFailure(validEnd);
}

// Nothing, inside the first frame, exactly the first frame (16 + 3 bytes of
// "a" = "new"), and two whole frames plus a bit.
INSTANTIATE_TEST_SUITE_P(Offsets, ShortWrites, testing::Values(0, 7, 19, 40));

// A batch that puts a key twice: its first frame never reached the disk and
// must not come back when the write fails.
TEST_F(FaultInjection, AFailedBatchPuttingAKeyTwiceLeavesItAsItWas) {
    box->put("a", "x");
    const auto validEnd = sizeOf("b.quorv");
    faults.failWritesAfter(0);
    EXPECT_THROW(box->putAll({{"n", 1}, {"a", 1}, {"n", 2}, {"a", 2}}),
                 std::filesystem::filesystem_error);
    EXPECT_EQ(box->keys(), (std::vector<Key>{"a"}));
    EXPECT_EQ(box->get("a"), Value("x"));
    expectUsableAfterTheFailure(validEnd);
}

TEST_F(FaultInjection, AFailedSyncOfADurableBoxFailsTheWrite) {
    BoxOptions durable;
    durable.durable = true;
    auto journal = store->openBox("journal", durable);
    journal->add("kept");
    faults.failSync = true;
    EXPECT_THROW(journal->add("lost"), std::filesystem::filesystem_error);
    EXPECT_EQ(journal->length(), 1u);
    faults.heal();
    EXPECT_EQ(journal->add("next"), 2) << "keys are not reused";
}

TEST_F(FaultInjection, AFailedDeleteBatchPutsTheKeysBack) {
    box->putAll({{"a", 1}, {"b", 2}});
    faults.failWritesAfter(0);
    EXPECT_THROW(box->deleteAll({"a", "b"}), std::filesystem::filesystem_error);
    EXPECT_EQ(box->keys(), (std::vector<Key>{"a", "b"}));
    EXPECT_EQ(reopened()->length(), 2u);
}

TEST_F(FaultInjection, AFailedClearKeepsEverything) {
    box->putAll({{"a", 1}, {"b", 2}});
    faults.failTruncate = true;
    EXPECT_THROW(box->clear(), std::filesystem::filesystem_error);
    EXPECT_EQ(box->length(), 2u);
    EXPECT_EQ(reopened()->length(), 2u);
}

struct CompactionFault {
    const char* name;
    void (*inject)(test::Faults&);
};

class FailedCompactions : public FaultInjection,
                          public testing::WithParamInterface<CompactionFault> {};

TEST_P(FailedCompactions, ReachTheWritesCallerButKeepTheDataFileWhole) {
    for (int i = 0; i < 61; ++i) {
        box->put("k", i);  // 60 dead frames: one more triggers compaction
    }
    const auto sizeBefore = sizeOf("b.quorv");
    GetParam().inject(faults);
    EXPECT_THROW(box->put("k", 61), std::filesystem::filesystem_error);
    faults.heal();
    EXPECT_EQ(box->get("k"), Value(61)) << "the batch itself is on disk";
    EXPECT_GT(sizeOf("b.quorv"), sizeBefore);

    // No second attempt until the box is opened again.
    for (int i = 0; i < 70; ++i) {
        box->put("k", 100 + i);
    }
    EXPECT_TRUE(box->backend().compactionBlocked());

    const auto after = reopened();
    EXPECT_EQ(after->get("k"), Value(169));
    EXPECT_FALSE(std::filesystem::exists(file("b.quorvc")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedCompactions,
    testing::Values(CompactionFault{"short_write_of_the_compaction_file",
                                    [](test::Faults& f) { f.failWritesAfter(3, ".quorvc"); }},
                    CompactionFault{"sync_before_rename",
                                    [](test::Faults& f) { f.failSync = true; }},
                    CompactionFault{"rename", [](test::Faults& f) { f.failRename = true; }}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST_F(FaultInjection, DeletingAnOpenBoxAlsoDeletesALeftoverCompactionFile) {
    for (int i = 0; i < 61; ++i) {
        box->put("k", i);
    }
    faults.failRename = true;
    EXPECT_THROW(box->put("k", 61), std::filesystem::filesystem_error);  // compaction fails
    ASSERT_TRUE(std::filesystem::exists(file("b.quorvc")));
    faults.heal();

    box->deleteFromDisk();
    EXPECT_FALSE(std::filesystem::exists(file("b.quorvc")));
    EXPECT_EQ(store->openBox("b")->length(), 0u) << "deleted data does not come back";
    EXPECT_TRUE(console.empty());
}

// A batch that began while a compaction was queued replaces a frame the
// compaction then does not copy; when that batch's write fails, the undo
// restores the old frame, whose offset points into the old file. Here the
// keystore and backend are driven in that order by hand.
class WriteFailsAfterQueuedCompaction : public FaultInjection {
protected:
    void failBatchAcrossCompaction() {
        box->putAll({{"a", "old-a"}, {"b", "old-b"}});
        box->put("b", "new-b");  // gives the compaction a dead frame to drop

        std::vector<FramePtr> batch{Frame::put("a", "pending")};
        const BinaryWriterImpl encoded = box->backend().encode(batch);
        ASSERT_TRUE(box->keystore().beginTransaction(batch));
        // The queued compaction runs with the index as it is now: "a" has a
        // frame with no offset yet, so the old "a" is not copied.
        box->backend().compact(box->keystore());
        box->keystore().resetDeletedEntries();

        faults.failWritesAfter(0);
        EXPECT_THROW(box->backend().append(encoded, batch), std::filesystem::filesystem_error);
        restored = box->keystore().cancelTransaction();
        ASSERT_EQ(restored.size(), 1u);
        EXPECT_NE(restored[0]->fileGeneration, box->backend().generation());
    }

    std::vector<FramePtr> restored;
};

TEST_F(WriteFailsAfterQueuedCompaction, TheRestoredFrameIsWrittenAgain) {
    failBatchAcrossCompaction();
    faults.heal();
    box->backend().rewriteStale(restored);
    EXPECT_EQ(restored[0]->fileGeneration, box->backend().generation());

    // A later compaction copies the right bytes, and the value survives.
    box->put("b", "newest-b");
    box->compact();
    const auto after = reopened();
    EXPECT_EQ(after->get("a"), Value("old-a"));
    EXPECT_EQ(after->get("b"), Value("newest-b"));
    EXPECT_TRUE(console.empty()) << "no frame was damaged";
}

TEST_F(WriteFailsAfterQueuedCompaction, ARestoredFrameThatCannotBeWrittenIsNeverCopied) {
    failBatchAcrossCompaction();
    box->backend().rewriteStale(restored);  // the disk is still failing
    EXPECT_EQ(restored[0]->offset, -1);
    faults.heal();

    box->put("b", "newest-b");
    box->compact();  // must not copy some other frame's bytes as "a"
    const auto after = reopened();
    EXPECT_FALSE(after->containsKey("a"));
    EXPECT_EQ(after->get("b"), Value("newest-b"));
    EXPECT_TRUE(console.empty());
}

}  // namespace
}  // namespace quorv
