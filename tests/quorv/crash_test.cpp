// Crash safety against real crashes: a child process writes batches and is
// killed with SIGKILL at random moments (mid-write and mid-compaction
// included); and damaged files: truncated at every byte offset of the last
// frames, or with a single byte flipped.
//
// What the format promises: the file always holds a prefix of the frames in
// the order they were written. So a reopen holds every acknowledged batch and
// at most a prefix of the frames of the one batch that was being written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <random>
#include <thread>

#include "store_fixture.h"

namespace quorv {
namespace {

using test::readFile;
using test::writeFile;

constexpr int kSlots = 40;
constexpr int kSlotsPerBatch = 3;

// Batch i writes three slots (overwriting older batches' values, so dead
// frames pile up and compactions run) and then "batch" = i, in this order.
std::vector<std::pair<Key, Value>> batchEntries(std::int64_t i) {
    std::vector<std::pair<Key, Value>> entries;
    for (int j = 0; j < kSlotsPerBatch; ++j) {
        // Now and then a value of several pages, so that a kill can land
        // inside one write.
        const std::size_t size = (i + j) % 7 == 0 ? 100000 : 150;
        entries.emplace_back("slot-" + std::to_string((i * kSlotsPerBatch + j) % kSlots),
                             Value::list({i, std::string(size, static_cast<char>('a' + i % 26))}));
    }
    entries.emplace_back("batch", i);
    return entries;
}

using State = std::map<std::string, Value>;

// The parent rebuilds the expected state often: remember the batches.
const std::vector<std::pair<Key, Value>>& cachedBatch(std::int64_t i) {
    static std::map<std::int64_t, std::vector<std::pair<Key, Value>>> cache;
    auto it = cache.find(i);
    if (it == cache.end()) {
        it = cache.emplace(i, batchEntries(i)).first;
    }
    return it->second;
}

State stateAfter(std::int64_t lastBatch, std::size_t framesOfNext) {
    // Every slot is rewritten within kSlots / kSlotsPerBatch batches, so the
    // batches before those no longer show.
    constexpr std::int64_t kVisibleBatches = kSlots / kSlotsPerBatch + 2;
    State state;
    for (std::int64_t i = std::max<std::int64_t>(0, lastBatch - kVisibleBatches);
         i <= lastBatch + 1; ++i) {
        const auto& entries = cachedBatch(i);
        const std::size_t frames = i <= lastBatch ? entries.size() : framesOfNext;
        for (std::size_t f = 0; f < frames; ++f) {
            state[entries[f].first.asString()] = entries[f].second;
        }
    }
    return state;
}

State stateOf(Box& box) {
    State state;
    for (const Key& key : box.keys()) {
        state[key.asString()] = box.get(key);
    }
    return state;
}

// The child: writes batches after the last one on disk and acknowledges each
// through the pipe once putAll has returned. Never returns. `background`: the
// box's compactions are copied on a thread of their own while it writes.
[[noreturn]] void writeUntilKilled(const std::filesystem::path& folder, int ackFd,
                                   bool background) {
    int code = 0;
    try {
        // A killed process loses nothing that is in the page cache, so syncs
        // do not change what this test sees; skipping them keeps it fast.
        auto fileSystem = std::make_shared<test::FaultyFileSystem>();
        fileSystem->faults->skipSync = true;
        Quorv store(QuorvOptions{fileSystem, nullptr, [](std::string_view) {}});
        store.init(folder);
        auto box = store.openBox("journal");
        std::optional<Box::CompactionHold> hold;
        std::thread copying;
        std::atomic<bool> copied = false;
        if (background) {
            hold.emplace(box);
        }
        for (std::int64_t i = box->get("batch", -1).as<std::int64_t>() + 1;; ++i) {
            box->putAll(batchEntries(i));
            if (copying.joinable() && copied) {
                copying.join();
                box->finishCompaction();
            }
            if (background && !copying.joinable() && box->compactionDue()) {
                copied = false;
                copying = std::thread([copy = box->beginCompaction(), &copied] {
                    if (copy) {
                        copy();
                    }
                    copied = true;
                });
            }
            if (::write(ackFd, &i, sizeof i) != sizeof i) {
                code = 3;
                break;
            }
        }
    } catch (...) {
        code = 2;
    }
    ::_exit(code);
}

class CrashTest : public testing::TestWithParam<bool> {};

TEST_P(CrashTest, EveryReopenAfterSigkillHoldsAllAcknowledgedBatches) {
    test::TempFolder folder;
    std::mt19937 random(20261214);
    std::optional<std::int64_t> lastAcknowledged;
    int killsMidBatch = 0;

    for (int round = 0; round < 24; ++round) {
        int ack[2];
        ASSERT_EQ(::pipe(ack), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ack[0]);
            writeUntilKilled(folder.path(), ack[1], GetParam());
        }
        ::close(ack[1]);

        // Let it acknowledge a few batches, then kill it after a random delay.
        const int acksBeforeKill = 1 + static_cast<int>(random() % 30);
        for (int n = 0; n < acksBeforeKill; ++n) {
            std::int64_t batch = 0;
            ASSERT_EQ(::read(ack[0], &batch, sizeof batch), static_cast<ssize_t>(sizeof batch))
                << "the writer stopped on its own";
            lastAcknowledged = batch;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 400));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
        // Acknowledgements that were sent before the kill still count.
        for (std::int64_t batch = 0;
             ::read(ack[0], &batch, sizeof batch) == static_cast<ssize_t>(sizeof batch);) {
            lastAcknowledged = batch;
        }
        ::close(ack[0]);

        Quorv store(QuorvOptions{nullptr, nullptr, [](std::string_view) {}});
        store.init(folder.path());
        std::shared_ptr<Box> box;
        ASSERT_NO_THROW(box = store.openBox("journal")) << "round " << round;
        const std::int64_t onDisk = box->get("batch", -1).as<std::int64_t>();
        ASSERT_GE(onDisk, *lastAcknowledged) << "an acknowledged batch is missing";
        ASSERT_LE(onDisk, *lastAcknowledged + 1);

        const State state = stateOf(*box);
        bool matches = false;
        for (std::size_t prefix = 0; prefix < kSlotsPerBatch + 1 && !matches; ++prefix) {
            matches = state == stateAfter(onDisk, prefix);
            killsMidBatch += matches && prefix > 0 ? 1 : 0;
        }
        ASSERT_TRUE(matches) << "round " << round << ": not a prefix of the written frames";
        lastAcknowledged = onDisk;
    }
    RecordProperty("kills_mid_batch", killsMidBatch);
}

INSTANTIATE_TEST_SUITE_P(Compactions, CrashTest, testing::Values(false, true),
                         [](const auto& testInfo) {
                             return testInfo.param ? "copied_meanwhile" : "in_the_write";
                         });

// Writes one frame per batch and remembers where each one ends.
class DamagedTail : public test::StoreTest {
protected:
    DamagedTail() {
        auto box = store->openBox("b");
        for (int i = 0; i < 12; ++i) {
            const std::string key = "key-" + std::to_string(i);
            box->put(key, i % 3 == 0 ? Value(std::string(40 + i, 'v')) : Value(i));
            const FramePtr frame = box->keystore().get(key);
            frames.push_back({key, frame->value, frame->offset + frame->length});
        }
        box->close();
        intact = readFile(file("b.quorv"));
    }

    // Opens the box from `bytes`; it must hold exactly the frames that end
    // at or before `validEnd`.
    void expectPrefix(const std::vector<std::uint8_t>& bytes, std::int64_t validEnd,
                      const std::string& what) {
        writeFile(file("b.quorv"), bytes);
        console.clear();
        reopenStore();
        std::shared_ptr<Box> box;
        ASSERT_NO_THROW(box = store->openBox("b")) << what;
        State expected;
        for (const auto& frame : frames) {
            if (frame.end <= validEnd) {
                expected[frame.key] = frame.value;
            }
        }
        ASSERT_EQ(stateOf(*box), expected) << what;
        const bool damaged = static_cast<std::int64_t>(bytes.size()) != validEnd;
        ASSERT_EQ(console.size(), damaged ? 1u : 0u) << what;
        ASSERT_EQ(sizeOf("b.quorv"), static_cast<std::uintmax_t>(validEnd)) << what;
        box->close();
    }

    struct Written {
        std::string key;
        Value value;
        std::int64_t end;
    };
    std::vector<Written> frames;
    std::vector<std::uint8_t> intact;
};

TEST_F(DamagedTail, TruncationAtEveryByteOfTheLastFramesKeepsTheWholeFramesBeforeIt) {
    const std::int64_t from = frames[frames.size() - 4].end;
    for (std::int64_t cut = from; cut <= static_cast<std::int64_t>(intact.size()); ++cut) {
        std::int64_t validEnd = 0;
        for (const auto& frame : frames) {
            if (frame.end <= cut) {
                validEnd = frame.end;
            }
        }
        expectPrefix({intact.begin(), intact.begin() + cut}, validEnd,
                     "cut at " + std::to_string(cut));
    }
}

TEST_F(DamagedTail, AFlippedByteInAFrameDropsItAndEverythingAfter) {
    const std::int64_t from = frames[frames.size() - 4].end;
    for (std::int64_t at = from; at < static_cast<std::int64_t>(intact.size()); ++at) {
        std::int64_t frameStart = 0;
        for (const auto& frame : frames) {
            if (frame.end <= at) {
                frameStart = frame.end;
            }
        }
        auto bytes = intact;
        bytes[static_cast<std::size_t>(at)] ^= 0x10;
        expectPrefix(bytes, frameStart, "flip at " + std::to_string(at));
    }
}

}  // namespace
}  // namespace quorv
