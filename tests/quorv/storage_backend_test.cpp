/*
 * Drives boxes through a store and checks what they leave on disk: file sizes and frame offsets,
 * permissions, syncs, descriptors held and who may open or delete a box. Tests usually write and
 * close a box, alter its files by hand, then open it again and compare keys, offsets and console
 * messages. Locking is tested both from a second store in this process and from forked children,
 * which report back by exit code or pipe. The store, its folder and the console and sync records
 * come from the shared fixture.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>

#include "quorv/quorv_aes_cipher.h"
#include "quorv/quorv_error.h"
#include "store_fixture.h"

namespace quorv {
namespace {

using test::readFile;
using test::writeFile;

// Locked stands for any filesystem_error in the child, since that is what opening a held box
// throws; every other exception counts as Failed.
enum class ChildOpen { Opened, Locked, Failed };

class StorageBackendTest : public test::StoreTest {
protected:
    static long openDescriptors() {
        // The iterator's own descriptor on the directory is part of the listing, so the result is
        // one too high. Comparing two results cancels this out.
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    }

    // Opens the box in a child process, as another start of the program would.
    ChildOpen openInChild(const std::string& name) const {
        const pid_t child = ::fork();
        if (child == 0) {
            // 2 stays in place for any exception other than a filesystem_error; 0 is set only once
            // openBox has returned. The child leaves through _exit, so it runs neither the
            // destructors of the objects copied from the parent nor the remaining tests.
            int code = 2;
            try {
                Quorv other;
                other.init(folder.path());
                other.openBox(name);
                code = 0;
            } catch (const std::filesystem::filesystem_error&) {
                code = 1;
            } catch (...) {
            }
            ::_exit(code);
        }
        int status = 0;
        // A fork that failed, a wait that failed and a child killed by a signal all leave no
        // usable exit code, so they must not be read as Opened or Locked.
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
            return ChildOpen::Failed;
        }
        // The exit code is the index: 0 Opened, 1 Locked. The cap at 2 keeps a higher code inside
        // the array and turns it into Failed.
        return std::array{ChildOpen::Opened, ChildOpen::Locked,
                          ChildOpen::Failed}[std::min(WEXITSTATUS(status), 2)];
    }

    // Writes `count` batches of one put each into box "b" and closes it.
    void writeBatches(int count) {
        auto box = store->openBox("b");
        // Up to ten batches, the keys k0 to k9 have the same length, and so have the frames; the
        // torn frame test divides the file size on that basis.
        for (int i = 0; i < count; ++i) {
            box->put("k" + std::to_string(i), i);
        }
        box->close();
    }
};

// An empty data file means that opening writes no header: the first frame of a new box starts at
// offset 0.
TEST_F(StorageBackendTest, OpeningCreatesOnlyTheDataFileWhichClosingKeeps) {
    auto box = store->openBox("fresh");
    EXPECT_EQ(sizeOf("fresh.quorv"), 0u);
    EXPECT_FALSE(std::filesystem::exists(file("fresh.lock")));
    box->close();
    EXPECT_TRUE(std::filesystem::exists(file("fresh.quorv")));
}

TEST_F(StorageBackendTest, AMissingFolderIsCreated) {
    store->init(folder.path() / "a" / "b");
    store->openBox("x");
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "a" / "b" / "x.quorv"));
}

// The three bytes are no copy of the box, so a length of 2 shows that the records came from the
// data file.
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
    // Multiplying before dividing keeps this exact: with frames of n bytes, 3n * 2 / 3 is 2n, the
    // offset where the third frame starts.
    const auto wholeFrames = bytes.size() * 2 / 3;  // three frames of equal length
    // Five bytes less leave the third frame incomplete while the first two stay whole.
    bytes.resize(bytes.size() - 5);
    writeFile(file("b.quorv"), bytes);

    auto box = store->openBox("b");
    EXPECT_EQ(console, std::vector<std::string>{"Recovering corrupted box."});
    EXPECT_EQ(box->keys(), (std::vector<Key>{"k0", "k1"}));
    EXPECT_EQ(sizeOf("b.quorv"), wholeFrames);
    box->put("next", 1);
    // The offset shows that the new frame took the place of the torn one instead of following its
    // remains.
    EXPECT_EQ(box->keystore().get("next")->offset, static_cast<std::int64_t>(wholeFrames));
}

TEST_F(StorageBackendTest, CompactionMovesTheLiveFramesToTheFront) {
    // Live frames of 40, 60 and 30 bytes at 0, 120 and 300 with dead frames
    // between them. A put of key "x" (3 key bytes) and a string value of n
    // bytes is 16 + n bytes long; a delete of "x" is 11.
    auto box = store->openBox("b");
    // The value fills the frame up to the wanted length: 40 gives 24 dots. A length below 16 would
    // wrap around, as the subtraction is unsigned.
    const auto putOf = [&](const std::string& key, std::size_t frameLength) {
        box->put(key, std::string(frameLength - 16, '.'));
    };
    putOf("a", 40);
    putOf("b", 40);
    // Overwriting kills the 40-byte frame of "b" and the delete kills this one: 40 + 29 + 11 are
    // 80 dead bytes after the 40 of "a", which puts "c" at 120. Likewise "c" ends at 180, and 60 +
    // 49 + 11 dead bytes put "e" at 300.
    putOf("b", 29);
    box->deleteKey("b");  // 11: the next frame starts at 120
    putOf("c", 60);
    putOf("d", 60);
    putOf("d", 49);
    box->deleteKey("d");  // 11: the next frame starts at 300
    putOf("e", 30);
    // Checks the layout itself first, since the offsets expected after the compaction mean nothing
    // without the gaps.
    ASSERT_EQ(box->keystore().get("c")->offset, 120);
    ASSERT_EQ(box->keystore().get("e")->offset, 300);

    box->compact();
    // Only the live frames remain, 40 + 60 + 30, packed in their old order at 0, 40 and 100.
    EXPECT_EQ(sizeOf("b.quorv"), 130u);
    EXPECT_EQ(box->keystore().get("a")->offset, 0);
    EXPECT_EQ(box->keystore().get("c")->offset, 40);
    EXPECT_EQ(box->keystore().get("e")->offset, 100);
    box->put("f", 1);
    EXPECT_EQ(box->keystore().get("f")->offset, 130) << "the next batch follows the copies";

    // The offsets so far came from memory; a fresh store has to find the same frames by reading
    // the file.
    reopenStore();
    box = store->openBox("b");
    EXPECT_EQ(box->keys(), (std::vector<Key>{"a", "c", "e", "f"}));
    EXPECT_TRUE(console.empty());
}

TEST_F(StorageBackendTest, CompactionStreamsFilesLargerThanItsBuffers) {
    auto box = store->openBox("big");
    // Each round writes 300 values of 1001 characters, about 300 KB, over the same keys. Two of
    // the three rounds are dead by the time of the compaction, and the digit at the end tells
    // which round a value is from.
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
    // After reopening, the write offset must be the end of the file, or the next batch would leave
    // a gap or overwrite frames.
    EXPECT_EQ(sizeOf("big.quorv"), box->backend().writeOffset());
}

// Each batch reuses the buffer of the one before: a small batch after a large
// one must write only its own bytes, plain and encrypted alike.
class RecycledBatchBuffer : public test::StoreTest, public testing::WithParamInterface<bool> {};

TEST_P(RecycledBatchBuffer, ASmallBatchAfterALargeOneWritesOnlyItsOwnBytes) {
    BoxOptions options;
    if (GetParam()) {
        options.encryptionCipher = std::make_shared<QuorvAesCipher>(std::vector<int>(32, 7));
    }
    auto box = store->openBox("b", options);
    box->put("first", "x");
    // The file was empty before, so this offset is also the size of the first frame.
    const auto afterFirst = box->backend().writeOffset();
    std::vector<std::pair<Key, Value>> large;
    for (int i = 0; i < 200; ++i) {
        large.emplace_back(i, std::string(3000, static_cast<char>('a' + i % 26)));
    }
    box->putAll(large);
    const auto afterLarge = box->backend().writeOffset();
    // "small" and "y" are as long as "first" and "x", so the two frames must have equal sizes
    // unless bytes of the large batch slip in.
    box->put("small", "y");
    const auto smallSize = box->backend().writeOffset() - afterLarge;
    EXPECT_EQ(smallSize, afterFirst) << "the same frame size as the first small batch";
    box->close();
    box = store->openBox("b", options);
    ASSERT_EQ(box->length(), 202u);
    EXPECT_EQ(box->get("small"), Value("y"));
    // 199 % 26 is 17, and 'a' + 17 is 'r'.
    EXPECT_EQ(box->get(199), Value(std::string(3000, 'r')));
    EXPECT_TRUE(console.empty()) << "no damaged tail";
}

INSTANTIATE_TEST_SUITE_P(PlainAndEncrypted, RecycledBatchBuffer, testing::Bool());

// Two stores in one process must exclude each other just as two processes do. The refused open
// must not leave the box registered in the second store, and a refused deletion must leave the
// file in place.
TEST_F(StorageBackendTest, ASecondStoreCannotOpenABoxThatIsOpen) {
    auto box = store->openBox("shared");
    Quorv second;
    second.init(folder.path());
    EXPECT_THROW(second.openBox("shared"), std::filesystem::filesystem_error);
    EXPECT_FALSE(second.isBoxOpen("shared"));
    EXPECT_THROW(second.deleteBoxFromDisk("shared"), std::filesystem::filesystem_error);
    EXPECT_TRUE(std::filesystem::exists(file("shared.quorv")));
    box->put("still", "works");
    box->close();
    EXPECT_NO_THROW(second.openBox("shared"));
}

// The forked child inherits the parent's open descriptor, yet its own attempt to open the box must
// still be refused.
TEST_F(StorageBackendTest, ASecondProcessFailsAtTheLock) {
    auto box = store->openBox("shared");
    EXPECT_EQ(openInChild("shared"), ChildOpen::Locked);
}

TEST_F(StorageBackendTest, ALockFileLeftByAnOlderVersionIsIgnored) {
    writeBatches(1);
    writeFile(file("b.lock"), {});  // nobody holds it
    EXPECT_EQ(store->openBox("b")->length(), 1u);
}

TEST_F(StorageBackendTest, EachOpenBoxKeepsOneDescriptorAlsoAfterCompactingAndClearing) {
    const auto before = openDescriptors();
    std::vector<std::shared_ptr<Box>> boxes;
    for (int i = 0; i < 50; ++i) {
        boxes.push_back(store->openBox("box" + std::to_string(i)));
        boxes.back()->put("k", i);
    }
    // The second put makes the first frame dead before the compaction replaces the file; the
    // replaced file's descriptor must not stay open.
    boxes[0]->put("k", 1);
    boxes[0]->compact();
    boxes[1]->clear();
    EXPECT_EQ(openDescriptors() - before, 50) << "the data file carries the lock";
    boxes[2]->close();
    // The box is still open here, so deleting it has to give back its descriptor too: 50 less the
    // closed one and this one is 48.
    store->deleteBoxFromDisk("box3");
    EXPECT_EQ(openDescriptors() - before, 48);
}

// The lock moves with the data file: after a compaction replaced the file,
// and after a deletion of the open box, another process still cannot open
// what this one holds.
TEST_F(StorageBackendTest, ACompactedBoxStaysLockedAgainstASecondProcess) {
    auto box = store->openBox("shared");
    box->put("k", 1);
    box->put("k", 2);
    box->compact();
    EXPECT_EQ(openInChild("shared"), ChildOpen::Locked);
    box->close();
    // Closing must release the lock on the file that the compaction put in place, not just on the
    // one it replaced.
    EXPECT_EQ(openInChild("shared"), ChildOpen::Opened);
}

TEST_F(StorageBackendTest, OnlyDurableBoxesSyncEveryBatch) {
    auto cache = store->openBox("cache");
    cache->put("k", 1);
    EXPECT_EQ(faults.fileSyncs, 0);

    BoxOptions durable;
    durable.durable = true;
    auto journal = store->openBox("journal", durable);
    journal->add(1);
    // Two entries in one putAll are one batch, so together with the add the count is 2, not 3.
    journal->putAll({{1, 1}, {2, 2}});
    EXPECT_EQ(faults.fileSyncs, 2);
}

TEST_F(StorageBackendTest, CompactionSyncsTheNewFileAndTheFolder) {
    auto box = store->openBox("b");
    box->put("k", 1);
    box->put("k", 2);
    box->compact();
    // The box is not durable, so its puts add nothing and the one sync is the compaction's. The
    // folder needs its own sync because a file's sync does not make its new directory entry
    // durable.
    EXPECT_EQ(faults.fileSyncs, 1);
    EXPECT_EQ(faults.directorySyncs, 1);
}

// Two pipes keep parent and child in step without sleeping: the child reports on the first that it
// has tried to open the box, then holds it until the parent writes to the second.
TEST_F(StorageBackendTest, ABoxOpenInAnotherProcessIsNotDeleted) {
    writeBatches(1);
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // Still 0 when opening throws, so the parent gets an answer in either case and can tell
        // failure from success.
        char byte = 0;
        try {
            Quorv other;
            other.init(folder.path());
            auto held = other.openBox("b");
            byte = 1;
            (void)!::write(ready[1], &byte, 1);
            (void)!::read(release[0], &byte, 1);
        } catch (...) {
            (void)!::write(ready[1], &byte, 1);
        }
        ::_exit(0);
    }
    char byte = 0;
    // Blocks until the child has reported, so the deletion below cannot run before the box is
    // held.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1) << "the other process could not open the box";
    EXPECT_THROW(store->deleteBoxFromDisk("b"), std::filesystem::filesystem_error);
    EXPECT_TRUE(std::filesystem::exists(file("b.quorv")));
    (void)!::write(release[1], &byte, 1);
    // Waiting for the child to exit makes sure its lock is gone before the second deletion.
    int status = 0;
    ::waitpid(holder, &status, 0);
    for (const int fd : {ready[0], ready[1], release[0], release[1]}) {
        ::close(fd);
    }
    EXPECT_NO_THROW(store->deleteBoxFromDisk("b"));
    EXPECT_FALSE(std::filesystem::exists(file("b.quorv")));
}

// Records are the user's own: files 0600 and the folders made for them 0700,
// even under a umask that would let everyone read them.
TEST_F(StorageBackendTest, FilesAndFoldersAreTheUsersAloneWhateverTheUmask) {
    // With a umask of 0 nothing is masked off, so the modes found are exactly those the store
    // asked for. The umask belongs to the whole process and is put back before the checks.
    const mode_t previous = ::umask(0);
    store->init(folder.path() / "a" / "b");
    auto box = store->openBox("records");
    box->put("k", 1);
    box->put("k", 2);
    auto compacted = store->openBox("compacted");
    compacted->put("k", 1);
    compacted->put("k", 2);
    compacted->compact();
    ::umask(previous);

    const auto modeOf = [](const std::filesystem::path& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        // Keeps the permission bits with setuid, setgid and sticky, and drops the file type.
        return info.st_mode & 07777;
    };
    EXPECT_EQ(modeOf(folder.path() / "a"), 0700u);
    EXPECT_EQ(modeOf(folder.path() / "a" / "b"), 0700u);
    EXPECT_EQ(modeOf(folder.path() / "a" / "b" / "records.quorv"), 0600u);
    EXPECT_EQ(modeOf(folder.path() / "a" / "b" / "compacted.quorv"), 0600u);
}

mode_t storageModeOf(const std::filesystem::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// A box file, its folder and its kind, as an earlier build or a copy left them.
struct LeftWide {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    mode_t file;
    mode_t folder;
    Recovery recovery;
    bool encrypted;
    mode_t fileAfter;
    mode_t folderAfter;
};

class LeftWideFiles : public StorageBackendTest, public testing::WithParamInterface<LeftWide> {};

// Files that others may read are narrowed to the user as the box opens, not
// only when a compaction writes them anew.
TEST_P(LeftWideFiles, AreTheUsersAloneOnceOpened) {
    const LeftWide& row = GetParam();
    BoxOptions options;
    options.recovery = row.recovery;
    if (row.encrypted) {
        options.encryptionCipher = std::make_shared<QuorvAesCipher>(std::vector<int>(32, 4));
    }
    ::chmod(folder.path().c_str(), 0755);
    // One level below the test's folder, whose mode has just been set to 0755, so that the last
    // check can notice a narrowing that reaches too far up.
    const std::filesystem::path home = folder.path() / "home";
    store->init(home);
    store->openBox("box", options)->put("k", "v");
    store->box("box")->close();
    ::chmod((home / "box.quorv").c_str(), row.file);
    ::chmod(home.c_str(), row.folder);

    // The modes were widened after the close, so only this second opening can have narrowed them.
    // It uses the same options, as an encrypted box needs its cipher to be read back.
    reopenStore();
    store->init(home);
    EXPECT_EQ(store->openBox("box", options)->get("k"), Value("v"));
    EXPECT_EQ(storageModeOf(home / "box.quorv"), row.fileAfter);
    EXPECT_EQ(storageModeOf(home), row.folderAfter);
    EXPECT_EQ(storageModeOf(folder.path()), 0755u) << "the folder above is not the store's";
}

INSTANTIATE_TEST_SUITE_P(
    , LeftWideFiles,
    testing::Values(
        LeftWide{"ACacheReadableByAll", 0644, 0755, Recovery::CutTail, false, 0600, 0700},
        LeftWide{"AJournalReadableByItsGroup", 0640, 0750, Recovery::Salvage, true, 0600, 0700},
        LeftWide{"SettingsWritableByAll", 0666, 0777, Recovery::Salvage, false, 0600, 0700},
        LeftWide{"AnExecutableBoxFile", 0700, 0711, Recovery::CutTail, false, 0600, 0700},
        LeftWide{"AlreadyTheUsersAlone", 0600, 0700, Recovery::Salvage, true, 0600, 0700}),
    [](const auto& row) { return std::string(row.param.name); });

// Out of descriptors, the error says which limit to raise; the boxes stop
// short of it, leaving 64 descriptors to the rest of the program.
TEST_F(StorageBackendTest, RunningOutOfDescriptorsNamesTheLimit) {
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    // Leaves room for about 16 boxes above the 64 descriptors kept free, so the 64 attempts below
    // are sure to reach the limit. Only the soft limit is lowered, which lets the process raise it
    // again without privileges.
    low.rlim_cur = static_cast<rlim_t>(openDescriptors() + 64 + 16);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::exception_ptr failure;
    std::vector<std::shared_ptr<Box>> boxes;
    for (int i = 0; i < 64 && !failure; ++i) {
        try {
            boxes.push_back(store->openBox("box" + std::to_string(i)));
        } catch (...) {
            // Kept for later, so that the old limit is restored before a failing assertion can
            // leave the test.
            failure = std::current_exception();
        }
    }
    // Has to be read while the boxes are still open.
    const long spare = static_cast<long>(low.rlim_cur) - openDescriptors();
    ::setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_TRUE(failure);
    EXPECT_FALSE(boxes.empty());
    EXPECT_GE(spare, 60) << "64 are kept; reading the count takes one or two";
    std::string message;
    // Any other kind of exception passes through this catch and fails the test.
    try {
        std::rethrow_exception(failure);
    } catch (const std::filesystem::filesystem_error& error) {
        message = error.what();
    }
    EXPECT_NE(message.find("open-file limit of " + std::to_string(low.rlim_cur)), std::string::npos)
        << message;
}

// No data file exists here, yet the leftovers beside it must go, and deleting again with nothing
// left is not an error.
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
