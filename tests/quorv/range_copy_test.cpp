// Copying byte ranges between files: File::copyFrom through memory and
// through the kernel (and back to memory where the kernel refuses), and the
// compaction's RangeCopier that gathers short ranges and hands long ones to
// it. Whatever the path, the target must hold the same bytes at the same
// places, and a short source or a failing target must be reported.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "faulty_file_system.h"
#include "quorv/posix_file.h"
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

Bytes contentOf(File& file) {
    Bytes bytes(static_cast<std::size_t>(file.size()));
    EXPECT_EQ(file.readAt(0, bytes), bytes.size());
    return bytes;
}

// Another File over the same file: to PosixFile it is not one of its own, so
// copies from or to it pass through memory.
class ForwardingFile final : public File {
public:
    explicit ForwardingFile(std::unique_ptr<File> real) : m_real(std::move(real)) {}
    std::uint64_t size() override { return m_real->size(); }
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        return m_real->readAt(offset, out);
    }
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> data) override {
        m_real->writeAt(offset, data);
    }
    void truncate(std::uint64_t size) override { m_real->truncate(size); }
    void sync() override { m_real->sync(); }

private:
    std::unique_ptr<File> m_real;
};

// How source and target are made.
enum class CopyPath {
    Kernel,            // two PosixFiles on one file system
    SourceNotPosix,    // PosixFile target, source of another kind
    TargetNotPosix,    // File's own copy
    OtherFileSystem,   // source in memory (memfd): the kernel refuses (EXDEV)
};

const char* copyPathName(CopyPath path) {
    switch (path) {
        case CopyPath::Kernel:
            return "kernel";
        case CopyPath::SourceNotPosix:
            return "source_not_posix";
        case CopyPath::TargetNotPosix:
            return "target_not_posix";
        case CopyPath::OtherFileSystem:
            return "other_file_system";
    }
    return "";
}

class CopyFiles {
public:
    CopyFiles(CopyPath path, const Bytes& sourceBytes, const Bytes& targetBytes) {
        PosixFileSystem files;
        if (path == CopyPath::OtherFileSystem) {
            const int fd = ::memfd_create("range-copy-source", MFD_CLOEXEC);
            EXPECT_GE(fd, 0);
            source = std::make_unique<PosixFile>(fd, "memfd");
        } else {
            source = files.open(m_folder.path() / "source");
        }
        source->writeAt(0, sourceBytes);
        target = files.open(m_folder.path() / "target");
        target->writeAt(0, targetBytes);
        if (path == CopyPath::SourceNotPosix) {
            source = std::make_unique<ForwardingFile>(std::move(source));
        }
        if (path == CopyPath::TargetNotPosix) {
            target = std::make_unique<ForwardingFile>(std::move(target));
        }
    }

    std::unique_ptr<File> source;
    std::unique_ptr<File> target;

private:
    test::TempFolder m_folder;
};

// ---- File::copyFrom ----------------------------------------------------

constexpr std::size_t kCopyBuffer = 4096;
constexpr std::size_t kCopySource = 16 * kCopyBuffer + 123;
constexpr std::size_t kCopyTarget = 5000;

struct CopyCase {
    const char* name;
    std::uint64_t sourceOffset;
    std::uint64_t length;
    std::uint64_t offset;
};

class FileCopy : public testing::TestWithParam<std::tuple<CopyPath, CopyCase>> {};

TEST_P(FileCopy, TheTargetHoldsTheRangeAtItsOffsetAndNothingElseChanges) {
    const auto& [path, range] = GetParam();
    const Bytes sourceBytes = rangeCopyPattern(kCopySource, 1);
    const Bytes targetBytes = rangeCopyPattern(kCopyTarget, 2);
    CopyFiles files(path, sourceBytes, targetBytes);

    const std::uint64_t available =
        range.sourceOffset >= kCopySource ? 0 : kCopySource - range.sourceOffset;
    const std::uint64_t expectedCount = std::min(range.length, available);
    Bytes expected = targetBytes;
    if (expectedCount > 0) {
        expected.resize(std::max<std::size_t>(expected.size(), range.offset + expectedCount), 0);
    }
    std::copy_n(sourceBytes.begin() + static_cast<std::ptrdiff_t>(range.sourceOffset),
                expectedCount, expected.begin() + static_cast<std::ptrdiff_t>(range.offset));

    Bytes buffer(kCopyBuffer, 0xAB);
    EXPECT_EQ(files.target->copyFrom(*files.source, range.sourceOffset, range.length, range.offset,
                                     buffer),
              expectedCount);
    EXPECT_EQ(contentOf(*files.target), expected);
    EXPECT_EQ(contentOf(*files.source), sourceBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileCopy,
    testing::Combine(testing::Values(CopyPath::Kernel, CopyPath::SourceNotPosix,
                                     CopyPath::TargetNotPosix, CopyPath::OtherFileSystem),
                     testing::Values(CopyCase{"nothing", 7, 0, 3},
                                     CopyCase{"one_byte", 0, 1, 0},
                                     CopyCase{"a_buffer_less_one", 5, kCopyBuffer - 1, 3},
                                     CopyCase{"a_buffer", 0, kCopyBuffer, kCopyBuffer},
                                     CopyCase{"a_buffer_and_one", kCopyBuffer - 1,
                                              kCopyBuffer + 1, 10},
                                     CopyCase{"several_buffers_over_the_targets_end", 100,
                                              3 * kCopyBuffer + 17, kCopyTarget - 40},
                                     CopyCase{"past_the_targets_end_leaving_a_hole", 9,
                                              2 * kCopyBuffer, 3 * kCopyTarget},
                                     CopyCase{"the_whole_source", 0, kCopySource, 1},
                                     // Fewer bytes than asked: where the source ends.
                                     CopyCase{"over_the_sources_end", kCopySource - 10, 100, 7},
                                     CopyCase{"over_the_sources_end_after_buffers",
                                              kCopySource - 2 * kCopyBuffer - 5,
                                              4 * kCopyBuffer, 0},
                                     CopyCase{"from_the_sources_end", kCopySource, 50, 0})),
    [](const auto& testInfo) {
        return std::string(copyPathName(std::get<0>(testInfo.param))) + "_" +
               std::get<1>(testInfo.param).name;
    });

// A target that cannot take the bytes reports it, whichever path failed.
TEST(FileCopyFailure, AFailingTargetThrows) {
    const Bytes sourceBytes = rangeCopyPattern(3 * kCopyBuffer, 3);
    Bytes buffer(kCopyBuffer);
    test::TempFolder folder;
    PosixFileSystem files;
    std::unique_ptr<File> source = files.open(folder.path() / "source");
    source->writeAt(0, sourceBytes);

    {
        SCOPED_TRACE("a write fault through memory");
        auto faults = std::make_shared<test::Faults>();
        faults->failWritesAfter(kCopyBuffer + 5);
        test::FaultyFile target(files.open(folder.path() / "faulty"), folder.path() / "faulty",
                                faults);
        EXPECT_THROW(target.copyFrom(*source, 0, sourceBytes.size(), 0, buffer),
                     std::filesystem::filesystem_error);
    }
    {
        // The kernel refuses a descriptor not open for writing; so does the
        // write through memory after it.
        SCOPED_TRACE("a target open for reading only");
        const auto at = folder.path() / "read-only";
        files.open(at);
        PosixFile target(::open(at.c_str(), O_RDONLY | O_CLOEXEC), at);
        EXPECT_THROW(target.copyFrom(*source, 0, sourceBytes.size(), 0, buffer),
                     std::filesystem::filesystem_error);
    }
    {
        // An error of the kernel's copy itself is not taken for a refusal.
        SCOPED_TRACE("past the file size limit");
        std::unique_ptr<File> target = files.open(folder.path() / "limited");
        rlimit saved{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        limited.rlim_cur = kCopyBuffer;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        try {
            target->copyFrom(*source, 0, sourceBytes.size(), 0, buffer);
            ADD_FAILURE() << "copied past the limit";
        } catch (const std::filesystem::filesystem_error& error) {
            EXPECT_EQ(error.code().value(), EFBIG);
        }
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        EXPECT_EQ(target->size(), kCopyBuffer) << "what fits is copied";
    }
}

// ---- RangeCopier -------------------------------------------------------

struct Span {
    std::uint64_t from;
    std::uint64_t length;
};

constexpr std::uint64_t kWindow = RangeCopier::kWindowSize;
constexpr std::uint64_t kStraight = RangeCopier::kStraightRead;
constexpr std::uint64_t kKernel = RangeCopier::kFileCopy;
constexpr std::uint64_t kPiece = RangeCopier::kFilePiece;
constexpr std::size_t kCopierSource = kPiece + 3 * kKernel + 4321;

struct RangesCase {
    const char* name;
    std::vector<Span> (*ranges)();
};

class RangeCopies : public testing::TestWithParam<std::tuple<CopyPath, RangesCase>> {};

TEST_P(RangeCopies, TheTargetHoldsTheRangesOneAfterAnother) {
    const auto& [path, scenario] = GetParam();
    static const Bytes sourceBytes = rangeCopyPattern(kCopierSource, 4);
    CopyFiles files(path, sourceBytes, {});
    const std::vector<Span> ranges = scenario.ranges();

    Bytes expected;
    RangeCopier copier(*files.source, *files.target, kCopierSource);
    const std::atomic<bool> cancelled{false};
    for (const Span& range : ranges) {
        ASSERT_LE(range.from + range.length, kCopierSource) << "a case beyond the source";
        copier.copy(range.from, range.length, cancelled);
        expected.insert(expected.end(), sourceBytes.begin() + static_cast<std::ptrdiff_t>(range.from),
                        sourceBytes.begin() + static_cast<std::ptrdiff_t>(range.from + range.length));
        EXPECT_EQ(copier.end(), expected.size());
    }
    copier.flush();
    EXPECT_EQ(contentOf(*files.target), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RangeCopies,
    testing::Combine(
        testing::Values(CopyPath::Kernel, CopyPath::SourceNotPosix, CopyPath::TargetNotPosix),
        testing::Values(
            // Frames with dead ones between them, over several windows and
            // blocks.
            RangesCase{"short_ranges_with_gaps",
                       [] {
                           std::vector<Span> ranges;
                           for (std::uint64_t at = 17; at + 700 < 3 * RangeCopier::kBlockSize;
                                at += 700 + at % 97) {
                               ranges.push_back({at, 300 + at % 400});
                           }
                           return ranges;
                       }},
            RangesCase{"across_the_windows_end",
                       [] {
                           return std::vector<Span>{{kWindow - 100, 300},
                                                    {kWindow + 250, 10},
                                                    {2 * kWindow - 150, 100},
                                                    {2 * kWindow - 1, 2},
                                                    {5, 20}};  // backwards: read again
                       }},
            RangesCase{"at_the_straight_read_length",
                       [] {
                           return std::vector<Span>{{3, kStraight - 1},
                                                    {kStraight + 9, kStraight},
                                                    {3 * kStraight, kStraight + 1},
                                                    {5 * kStraight, 100}};
                       }},
            // A copy by the target leaves the block starting mid-page; the
            // ranges after it must still land right behind it.
            RangesCase{"at_the_file_copy_length",
                       [] {
                           return std::vector<Span>{{1, 333},
                                                    {1000, kKernel - 1},
                                                    {kKernel + 7, kKernel},
                                                    {3 * kKernel, 129},
                                                    {3 * kKernel + 200, kStraight},
                                                    {20, RangeCopier::kBlockSize + 5}};
                       }},
            RangesCase{"longer_than_a_piece",
                       [] {
                           return std::vector<Span>{{11, 500}, {600, kPiece + 3 * kKernel},
                                                    {kCopierSource - 10, 10}};
                       }},
            RangesCase{"long_and_short_mixed",
                       [] {
                           std::vector<Span> ranges;
                           std::uint64_t at = 0;
                           for (int i = 0; i < 40; ++i) {
                               const std::uint64_t length =
                                   i % 5 == 0 ? kKernel + static_cast<std::uint64_t>(i)
                                   : i % 3 == 0 ? kStraight * 2 + 1
                                                : 200 + static_cast<std::uint64_t>(i) * 31;
                               if (at + length > kCopierSource) {
                                   at = static_cast<std::uint64_t>(i) * 13;
                               }
                               ranges.push_back({at, length});
                               at += length + 333;
                           }
                           return ranges;
                       }})),
    [](const auto& testInfo) {
        return std::string(copyPathName(std::get<0>(testInfo.param))) + "_" +
               std::get<1>(testInfo.param).name;
    });

TEST(RangeCopierErrors, ASourceEndingBeforeTheRangeIsUnexpected) {
    const Bytes sourceBytes = rangeCopyPattern(3 * kKernel, 5);
    for (const CopyPath path : {CopyPath::Kernel, CopyPath::SourceNotPosix}) {
        for (const Span range : {Span{sourceBytes.size() - 10, 11},           // through the window
                                 Span{sourceBytes.size() - kStraight, kStraight + 1},  // straight
                                 Span{sourceBytes.size() - kKernel, kKernel + 1},      // by the file
                                 Span{sourceBytes.size() + 5, 1}}) {
            SCOPED_TRACE(std::string(copyPathName(path)) + " from " + std::to_string(range.from) +
                         " length " + std::to_string(range.length));
            CopyFiles files(path, sourceBytes, {});
            // As a compaction's copier: the source's end was larger when it began.
            RangeCopier copier(*files.source, *files.target, sourceBytes.size() + 100);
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
}

TEST(RangeCopierErrors, ACancelledCopyIsGivenUp) {
    const Bytes sourceBytes = rangeCopyPattern(2 * kKernel, 6);
    for (const std::uint64_t length : {std::uint64_t{100}, 2 * kKernel}) {
        CopyFiles files(CopyPath::Kernel, sourceBytes, {});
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
    CopyFiles files(CopyPath::Kernel, before, {});
    RangeCopier copier(*files.source, *files.target, kStable);
    const std::atomic<bool> cancelled{false};
    copier.copy(kStable - 50, 40, cancelled);

    const Bytes after = rangeCopyPattern(200, 8);
    files.source->writeAt(kStable, after);
    copier.copy(kStable, 100, cancelled);
    copier.flush();

    Bytes expected(before.begin() + kStable - 50, before.begin() + kStable - 10);
    expected.insert(expected.end(), after.begin(), after.begin() + 100);
    EXPECT_EQ(contentOf(*files.target), expected);
}

// ---- Compaction --------------------------------------------------------

// A compaction whose live bytes come in runs long enough for the kernel's
// copy and in short ones between dead frames, on the real file system (the
// kernel's path) and through the test's faulty one (through memory).
class MixedRunCompaction : public testing::TestWithParam<std::tuple<bool, bool>> {
protected:
    static std::string keyOf(int i) { return "key" + std::to_string(100000 + i); }
};

TEST_P(MixedRunCompaction, TheCompactedBoxReadsTheSameAfterReopening) {
    const auto [encrypted, realFiles] = GetParam();
    test::TempFolder folder;
    const auto openStore = [&] {
        QuorvOptions options;
        if (!realFiles) {
            options.fileSystem = std::make_shared<test::FaultyFileSystem>();
        }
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
    // the rest left (live runs of about 1 MB and more).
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

INSTANTIATE_TEST_SUITE_P(Cases, MixedRunCompaction,
                         testing::Combine(testing::Bool(), testing::Bool()),
                         [](const auto& testInfo) {
                             return std::string(std::get<0>(testInfo.param) ? "encrypted"
                                                                            : "plain") +
                                    (std::get<1>(testInfo.param) ? "_real_files"
                                                                 : "_through_memory");
                         });

}  // namespace
}  // namespace quorv
