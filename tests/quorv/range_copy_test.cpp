// The compaction's RangeCopier: short ranges gathered through a window, long
// ones read straight into the block, blocks written one after another.
// Whatever the mix, the target must hold the ranges one after another, and a
// short source, a failing target or a cancellation must be reported.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "faulty_file_system.h"
#include "quorv/posix_file_system.h"
#include "quorv/quorv_aes_cipher.h"
#include "quorv/quorv_error.h"
#include "quorv/range_copier.h"
#include "store_fixture.h"

namespace quorv {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes rangeCopyPattern(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (auto& byte : bytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    return bytes;
}

Bytes rangeCopyContentOf(File& file) {
    Bytes bytes(static_cast<std::size_t>(file.size()));
    EXPECT_EQ(file.readAt(0, bytes), bytes.size());
    return bytes;
}

// A source holding `sourceBytes` and an empty target, both real files.
class RangeCopyFiles {
public:
    explicit RangeCopyFiles(const Bytes& sourceBytes) {
        PosixFileSystem files;
        source = files.open(m_folder.path() / "source");
        source->writeAt(0, sourceBytes);
        target = files.open(m_folder.path() / "target");
    }

    std::unique_ptr<File> source;
    std::unique_ptr<File> target;

private:
    test::TempFolder m_folder;
};

struct RangeCopySpan {
    std::uint64_t from;
    std::uint64_t length;
};

constexpr std::uint64_t kWindow = RangeCopier::kWindowSize;
constexpr std::uint64_t kStraight = RangeCopier::kStraightRead;
constexpr std::uint64_t kBlock = RangeCopier::kBlockSize;
constexpr std::size_t kCopierSource = 10 * kBlock + 4321;

struct RangeCopyCase {
    const char* name;
    std::vector<RangeCopySpan> ranges;
};

void PrintTo(const RangeCopyCase& scenario, std::ostream* out) {
    *out << scenario.name;
}

class RangeCopies : public testing::TestWithParam<RangeCopyCase> {};

TEST_P(RangeCopies, TheTargetHoldsTheRangesOneAfterAnother) {
    static const Bytes sourceBytes = rangeCopyPattern(kCopierSource, 4);
    RangeCopyFiles files(sourceBytes);

    Bytes expected;
    RangeCopier copier(*files.source, *files.target, kCopierSource);
    const std::atomic<bool> cancelled{false};
    for (const RangeCopySpan& range : GetParam().ranges) {
        ASSERT_LE(range.from + range.length, kCopierSource) << "a case beyond the source";
        copier.copy(range.from, range.length, cancelled);
        expected.insert(
            expected.end(), sourceBytes.begin() + static_cast<std::ptrdiff_t>(range.from),
            sourceBytes.begin() + static_cast<std::ptrdiff_t>(range.from + range.length));
        EXPECT_EQ(copier.end(), expected.size());
    }
    copier.flush();
    EXPECT_EQ(rangeCopyContentOf(*files.target), expected);
}

std::vector<RangeCopySpan> rangeCopyFramesWithGaps() {
    std::vector<RangeCopySpan> ranges;
    for (std::uint64_t at = 17; at + 700 < 3 * kBlock; at += 700 + at % 97) {
        ranges.push_back({at, 300 + at % 400});
    }
    return ranges;
}

std::vector<RangeCopySpan> rangeCopyLongAndShortMixed() {
    std::vector<RangeCopySpan> ranges;
    std::uint64_t at = 0;
    for (std::uint64_t i = 0; i < 40; ++i) {
        const std::uint64_t length = i % 5 == 0   ? kBlock + 3 * kWindow + i
                                     : i % 3 == 0 ? kStraight * 2 + 1
                                                  : 200 + i * 31;
        if (at + length > kCopierSource) {
            at = i * 13;
        }
        ranges.push_back({at, length});
        at += length + 333;
    }
    return ranges;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RangeCopies,
    testing::Values(
        // Frames with dead ones between them, over several windows and blocks.
        RangeCopyCase{"frames_with_gaps", rangeCopyFramesWithGaps()},
        RangeCopyCase{"across_the_windows_end",
                      {{kWindow - 100, 300},
                       {kWindow + 250, 10},
                       {2 * kWindow - 150, 100},
                       {2 * kWindow - 1, 2},
                       {5, 20}}},  // backwards: read again
        RangeCopyCase{"at_the_straight_read_length",
                      {{3, kStraight - 1},
                       {kStraight + 9, kStraight},
                       {3 * kStraight, kStraight + 1},
                       {5 * kStraight, 100}}},
        // A range that fills the block to the byte, one past it, and ranges
        // split over two and over many blocks.
        RangeCopyCase{"at_the_blocks_end",
                      {{7, kBlock - 300}, {kBlock, 300}, {5, 1}, {kBlock + 11, 2 * kBlock + 17}}},
        RangeCopyCase{"over_many_blocks", {{11, 500}, {600, 9 * kBlock}, {kCopierSource - 10, 10}}},
        RangeCopyCase{"long_and_short_mixed", rangeCopyLongAndShortMixed()}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(RangeCopierErrors, ASourceEndingBeforeTheRangeIsUnexpected) {
    const Bytes sourceBytes = rangeCopyPattern(3 * kBlock, 5);
    const std::uint64_t size = sourceBytes.size();
    for (const RangeCopySpan range :
         {RangeCopySpan{size - 10, 11},                      // through the window
          RangeCopySpan{size - kStraight, kStraight + 1},    // read straight
          RangeCopySpan{size - 2 * kBlock, 2 * kBlock + 1},  // over blocks
          RangeCopySpan{size + 5, 1}}) {
        SCOPED_TRACE("from " + std::to_string(range.from) + " length " +
                     std::to_string(range.length));
        RangeCopyFiles files(sourceBytes);
        // As a compaction's copier: the source was longer when it began.
        RangeCopier copier(*files.source, *files.target, size + 100);
        const std::atomic<bool> cancelled{false};
        try {
            copier.copy(range.from, range.length, cancelled);
            copier.flush();
            ADD_FAILURE() << "no error";
        } catch (const QuorvError& error) {
            EXPECT_STREQ(error.what(), "QuorvError: Could not compact box: Unexpected EOF.");
        }
    }
}

TEST(RangeCopierErrors, AFailingTargetThrowsWhatItThrows) {
    const Bytes sourceBytes = rangeCopyPattern(3 * kBlock, 9);
    test::TempFolder folder;
    PosixFileSystem files;
    std::unique_ptr<File> source = files.open(folder.path() / "source");
    source->writeAt(0, sourceBytes);
    auto faults = std::make_shared<test::Faults>();
    faults->failWritesAfter(kBlock + 5);
    test::FaultyFile target(files.open(folder.path() / "target"), folder.path() / "target", faults);
    RangeCopier copier(*source, target, sourceBytes.size());
    const std::atomic<bool> cancelled{false};
    EXPECT_THROW(
        {
            copier.copy(0, sourceBytes.size(), cancelled);
            copier.flush();
        },
        std::filesystem::filesystem_error);
}

TEST(RangeCopierErrors, ACancelledCopyIsGivenUp) {
    const Bytes sourceBytes = rangeCopyPattern(2 * kBlock, 6);
    for (const std::uint64_t length : {std::uint64_t{100}, 2 * kBlock}) {
        RangeCopyFiles files(sourceBytes);
        RangeCopier copier(*files.source, *files.target, sourceBytes.size());
        const std::atomic<bool> cancelled{true};
        try {
            copier.copy(0, length, cancelled);
            ADD_FAILURE() << "not given up";
        } catch (const QuorvError& error) {
            EXPECT_STREQ(error.what(), "QuorvError: Compaction given up.");
        }
        copier.flush();
        EXPECT_EQ(files.target->size(), 0u);
    }
}

// Past the stable end the source may change (a failed batch is cut off and
// the next one written in its place): a byte there is read when asked for,
// never kept from an earlier read.
TEST(RangeCopierErrors, BytesPastTheStableEndAreReadWhenAskedFor) {
    constexpr std::uint64_t kStable = 1000;
    const Bytes before = rangeCopyPattern(kStable + kWindow, 7);
    RangeCopyFiles files(before);
    RangeCopier copier(*files.source, *files.target, kStable);
    const std::atomic<bool> cancelled{false};
    copier.copy(kStable - 50, 40, cancelled);

    const Bytes after = rangeCopyPattern(200, 8);
    files.source->writeAt(kStable, after);
    copier.copy(kStable, 100, cancelled);
    copier.flush();

    Bytes expected(before.begin() + kStable - 50, before.begin() + kStable - 10);
    expected.insert(expected.end(), after.begin(), after.begin() + 100);
    EXPECT_EQ(rangeCopyContentOf(*files.target), expected);
}

// ---- Compaction --------------------------------------------------------

// A compaction whose live bytes come in runs of several blocks and in short
// ones between dead frames, on the real file system.
class MixedRunCompaction : public testing::TestWithParam<bool> {
protected:
    static std::string keyOf(int i) { return "key" + std::to_string(100000 + i); }
};

TEST_P(MixedRunCompaction, TheCompactedBoxReadsTheSameAfterReopening) {
    const bool encrypted = GetParam();
    test::TempFolder folder;
    const auto openStore = [&] {
        QuorvOptions options;
        options.console = [](std::string_view line) { ADD_FAILURE() << line; };
        auto store = std::make_unique<Quorv>(std::move(options));
        store->init(folder.path());
        return store;
    };
    BoxOptions boxOptions;
    if (encrypted) {
        boxOptions.encryptionCipher = std::make_shared<QuorvAesCipher>(std::vector<int>(32, 9));
    }
    auto store = openStore();
    auto box = store->openBox("mixed", boxOptions);
    const Box::CompactionHold hold(box);  // compacted here only

    // 4000 records of about 1 KB (4 MB).
    constexpr int kKeys = 4000;
    std::vector<std::pair<Key, Value>> entries;
    for (int i = 0; i < kKeys; ++i) {
        entries.emplace_back(keyOf(i), std::string(900 + static_cast<std::size_t>(i % 200),
                                                   static_cast<char>('a' + i % 26)));
    }
    box->putAll(std::move(entries));
    // Every seventh of the first thousand overwritten (short live runs), the
    // next 150 all overwritten (one long dead run), some deleted far on, and
    // the rest left (live runs of 1.4 MB and more).
    std::vector<std::pair<Key, Value>> changes;
    for (int i = 0; i < 1000; i += 7) {
        changes.emplace_back(keyOf(i), static_cast<std::int64_t>(i));
    }
    for (int i = 1000; i < 1150; ++i) {
        changes.emplace_back(keyOf(i), "again " + std::to_string(i));
    }
    box->putAll(std::move(changes));
    box->deleteAll({keyOf(2500), keyOf(2501), keyOf(3999)});
    box->put(keyOf(0), "last");
    const test::Contents expected = test::contentsOf(*box);
    const auto sizeBefore = std::filesystem::file_size(folder.path() / "mixed.quorv");

    box->compact();

    EXPECT_EQ(test::contentsOf(*box), expected);
    // Each live frame once, as a box written with just these entries holds them.
    const auto lean = store->openBox("lean", boxOptions);
    std::vector<std::pair<Key, Value>> leanEntries;
    for (const auto& [key, value] : expected) {
        leanEntries.emplace_back(key, value);
    }
    lean->putAll(std::move(leanEntries));
    EXPECT_EQ(std::filesystem::file_size(folder.path() / "mixed.quorv"),
              std::filesystem::file_size(folder.path() / "lean.quorv"));
    EXPECT_LT(std::filesystem::file_size(folder.path() / "mixed.quorv"), sizeBefore);
    box->put(keyOf(5), "after the compaction");
    test::Contents expectedAfter = expected;
    expectedAfter[keyOf(5)] = "after the compaction";
    box->close();
    store.reset();
    store = openStore();
    box = store->openBox("mixed", boxOptions);
    EXPECT_EQ(test::contentsOf(*box), expectedAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, MixedRunCompaction, testing::Bool(), [](const auto& testInfo) {
    return std::string(testInfo.param ? "encrypted" : "plain");
});

}  // namespace
}  // namespace quorv
