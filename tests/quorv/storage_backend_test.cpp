#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "quorv/quorv_error.h"
#include "store_fixture.h"

namespace quorv {
namespace {

using test::readFile;
using test::writeFile;

class StorageBackendTest : public test::StoreTest {
protected:
    // Writes `count` batches of one put each into box "b" and closes it.
    void writeBatches(int count) {
        auto box = store->openBox("b");
        for (int i = 0; i < count; ++i) {
            box->put("k" + std::to_string(i), i);
        }
        box->close();
    }
};

TEST_F(StorageBackendTest, OpeningCreatesTheDataAndLockFilesAndClosingRemovesTheLock) {
    auto box = store->openBox("fresh");
    EXPECT_EQ(sizeOf("fresh.quorv"), 0u);
    EXPECT_TRUE(std::filesystem::exists(file("fresh.lock")));
    box->close();
    EXPECT_FALSE(std::filesystem::exists(file("fresh.lock")));
    EXPECT_TRUE(std::filesystem::exists(file("fresh.quorv")));
}

TEST_F(StorageBackendTest, AMissingFolderIsCreated) {
    store->init(folder.path() / "a" / "b");
    store->openBox("x");
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "a" / "b" / "x.quorv"));
}

TEST_F(StorageBackendTest, ALeftoverCompactionFileBesideTheDataFileIsDeleted) {
    writeBatches(2);
    writeFile(file("b.quorvc"), {1, 2, 3});
    EXPECT_EQ(store->openBox("b")->length(), 2u);
    EXPECT_FALSE(std::filesystem::exists(file("b.quorvc")));
    EXPECT_TRUE(console.empty());
}

TEST_F(StorageBackendTest, ACompactionFileAloneIsRestoredAsTheDataFile) {
    writeBatches(2);
    std::filesystem::rename(file("b.quorv"), file("b.quorvc"));
    EXPECT_EQ(store->openBox("b")->length(), 2u);
    EXPECT_EQ(console, std::vector<std::string>{"Restoring compacted file."});
    EXPECT_FALSE(std::filesystem::exists(file("b.quorvc")));
}

TEST_F(StorageBackendTest, ATornLastFrameIsCutOffAndTheNextBatchGoesWhereItStarted) {
    writeBatches(3);
    auto bytes = readFile(file("b.quorv"));
    const auto wholeFrames = bytes.size() * 2 / 3;  // three frames of equal length
    bytes.resize(bytes.size() - 5);
    writeFile(file("b.quorv"), bytes);

    auto box = store->openBox("b");
    EXPECT_EQ(console, std::vector<std::string>{"Recovering corrupted box."});
    EXPECT_EQ(box->keys(), (std::vector<Key>{"k0", "k1"}));
    EXPECT_EQ(sizeOf("b.quorv"), wholeFrames);
    box->put("next", 1);
    EXPECT_EQ(box->keystore().get("next")->offset, static_cast<std::int64_t>(wholeFrames));
}

TEST_F(StorageBackendTest, CompactionMovesTheLiveFramesToTheFront) {
    // Live frames of 40, 60 and 30 bytes at 0, 120 and 300 with dead frames
    // between them. A put of key "x" (3 key bytes) and a string value of n
    // bytes is 16 + n bytes long; a delete of "x" is 11.
    auto box = store->openBox("b");
    const auto putOf = [&](const std::string& key, std::size_t frameLength) {
        box->put(key, std::string(frameLength - 16, '.'));
    };
    putOf("a", 40);
    putOf("b", 40);
    putOf("b", 29);
    box->deleteKey("b");  // 11: the next frame starts at 120
    putOf("c", 60);
    putOf("d", 60);
    putOf("d", 49);
    box->deleteKey("d");  // 11: the next frame starts at 300
    putOf("e", 30);
    ASSERT_EQ(box->keystore().get("c")->offset, 120);
    ASSERT_EQ(box->keystore().get("e")->offset, 300);

    box->compact();
    EXPECT_EQ(sizeOf("b.quorv"), 130u);
    EXPECT_EQ(box->keystore().get("a")->offset, 0);
    EXPECT_EQ(box->keystore().get("c")->offset, 40);
    EXPECT_EQ(box->keystore().get("e")->offset, 100);
    box->put("f", 1);
    EXPECT_EQ(box->keystore().get("f")->offset, 130) << "the next batch follows the copies";

    reopenStore();
    box = store->openBox("b");
    EXPECT_EQ(box->keys(), (std::vector<Key>{"a", "c", "e", "f"}));
    EXPECT_TRUE(console.empty());
}

TEST_F(StorageBackendTest, CompactionStreamsFilesLargerThanItsBuffers) {
    auto box = store->openBox("big");
    const std::string payload(1000, 'p');
    for (int round = 0; round < 3; ++round) {
        std::vector<std::pair<Key, Value>> entries;
        for (int i = 0; i < 300; ++i) {
            entries.emplace_back(i, payload + std::to_string(round));
        }
        box->putAll(entries);
    }
    box->compact();
    reopenStore();
    box = store->openBox("big");
    ASSERT_EQ(box->length(), 300u);
    EXPECT_EQ(box->get(299), Value(payload + "2"));
    EXPECT_EQ(sizeOf("big.quorv"), box->backend().writeOffset());
}

TEST_F(StorageBackendTest, ASecondStoreCannotOpenABoxThatIsOpen) {
    auto box = store->openBox("shared");
    Quorv second;
    second.init(folder.path());
    EXPECT_THROW(second.openBox("shared"), std::filesystem::filesystem_error);
    EXPECT_FALSE(second.isBoxOpen("shared"));
    // The failed opener never held the lock, so it left the lock file alone.
    EXPECT_TRUE(std::filesystem::exists(file("shared.lock")));
    EXPECT_THROW(second.deleteBoxFromDisk("shared"), std::filesystem::filesystem_error);
    EXPECT_TRUE(std::filesystem::exists(file("shared.quorv")));
    box->put("still", "works");
    box->close();
    EXPECT_NO_THROW(second.openBox("shared"));
}

TEST_F(StorageBackendTest, ASecondProcessFailsAtTheLock) {
    auto box = store->openBox("shared");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int code = 1;
        try {
            Quorv other;
            other.init(folder.path());
            other.openBox("shared");
        } catch (const std::filesystem::filesystem_error&) {
            code = 0;
        } catch (...) {
            code = 2;
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(StorageBackendTest, ALockLeftByACrashedProcessIsTakenOver) {
    writeBatches(1);
    writeFile(file("b.lock"), {});  // nobody holds it
    EXPECT_EQ(store->openBox("b")->length(), 1u);
}

TEST_F(StorageBackendTest, EachOpenBoxKeepsTwoDescriptors) {
    const auto openDescriptors = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    };
    const auto before = openDescriptors();
    for (int i = 0; i < 50; ++i) {
        store->openBox("box" + std::to_string(i))->put("k", i);
    }
    EXPECT_EQ(openDescriptors() - before, 100) << "one data file and one lock per box";
}

TEST_F(StorageBackendTest, OnlyDurableBoxesSyncEveryBatch) {
    auto cache = store->openBox("cache");
    cache->put("k", 1);
    EXPECT_EQ(faults.fileSyncs, 0);

    BoxOptions durable;
    durable.durable = true;
    auto journal = store->openBox("journal", durable);
    journal->add(1);
    journal->putAll({{1, 1}, {2, 2}});
    EXPECT_EQ(faults.fileSyncs, 2);
}

TEST_F(StorageBackendTest, CompactionSyncsTheNewFileAndTheFolder) {
    auto box = store->openBox("b");
    box->put("k", 1);
    box->put("k", 2);
    box->compact();
    EXPECT_EQ(faults.fileSyncs, 1);
    EXPECT_EQ(faults.directorySyncs, 1);
}

TEST_F(StorageBackendTest, DeletingABoxThatIsNotOpenRemovesWhicheverFilesExist) {
    writeFile(file("gone.quorvc"), {1});
    writeFile(file("gone.lock"), {});
    store->deleteBoxFromDisk("gone");
    for (const char* name : {"gone.quorv", "gone.quorvc", "gone.lock"}) {
        EXPECT_FALSE(std::filesystem::exists(file(name))) << name;
    }
    EXPECT_NO_THROW(store->deleteBoxFromDisk("gone"));
}

}  // namespace
}  // namespace quorv
