#include "quorv/storage_backend.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "quorv/frame_helper.h"
#include "quorv/keystore.h"
#include "quorv/quorv_error.h"
#include "quorv/range_copier.h"

namespace quorv {

struct StorageBackend::CompactionJob {
    std::shared_ptr<File> source;
    std::unique_ptr<File> target;
    // The ranges to leave out as the box listed them; once copied, sorted and
    // merged in `dead`: cut[i] is the length of those before dead[i], and
    // firstAt[b] the first of them at or after byte b << blockShift.
    std::deque<ByteRange> listed;
    std::vector<ByteRange> dead;
    std::vector<std::uint64_t> cut;
    std::vector<std::uint32_t> firstAt;
    std::uint64_t sourceEnd = 0;  // the data file's end when it began
    std::uint64_t copiedEnd = 0;  // the copied bytes' end in the target
    // The data file's end as the box's thread last wrote it, and how far the
    // bytes appended since the start are copied too.
    std::atomic<std::uint64_t> written{0};
    std::uint64_t tailCopied = 0;
    // From the start of the copy to its finish.
    std::unique_ptr<RangeCopier> copier;
    std::exception_ptr error;
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    std::condition_variable stopped;
    bool started = false;
    bool finished = false;

    // Blocks of the table: about two per dead range, of at least 256 bytes;
    // its size follows the ranges, not the file.
    unsigned blockShift = 8;

    // On any thread; does nothing once given up or taken by the box's thread.
    void run() {
        {
            const std::lock_guard lock(mutex);
            if (cancelled || started) {
                return;
            }
            started = true;
        }
        copy();
    }

    void copy() {
        try {
            prepare();
            copyLive();
            // Catches up with the batches appended meanwhile, so that the
            // box's thread has little left to copy.
            tailCopied = sourceEnd;
            for (int round = 0; round < 8 && !cancelled; ++round) {
                const std::uint64_t end = written.load(std::memory_order_acquire);
                copyTail(end);
                if (end - tailCopied < kTailLeft) {
                    break;
                }
            }
            target->sync();
        } catch (...) {
            error = std::current_exception();
        }
        {
            const std::lock_guard lock(mutex);
            finished = true;
        }
        stopped.notify_all();
    }

    // Sorts and merges the dead ranges and builds the offset table; throws,
    // changing nothing, when they overlap or run past the copied part.
    void prepare() {
        // Frames often die in the order they were written (a key range put
        // again in order): then the list is sorted already.
        const auto byOffset = [](const ByteRange& a, const ByteRange& b) {
            return a.offset < b.offset;
        };
        if (!std::is_sorted(listed.begin(), listed.end(), byOffset)) {
            std::sort(listed.begin(), listed.end(), byOffset);
        }
        std::vector<ByteRange> merged;
        merged.reserve(listed.size());
        for (const ByteRange& range : listed) {
            if (range.length == 0) {
                continue;
            }
            if (range.offset + range.length > sourceEnd ||
                (!merged.empty() && range.offset < merged.back().offset + merged.back().length)) {
                throw QuorvError("Could not compact box: dead ranges overlap.");
            }
            if (!merged.empty() && range.offset == merged.back().offset + merged.back().length) {
                merged.back().length += range.length;
            } else {
                merged.push_back(range);
            }
        }
        std::vector<std::uint64_t> before(merged.size() + 1, 0);
        for (std::size_t i = 0; i < merged.size(); ++i) {
            before[i + 1] = before[i] + merged[i].length;
        }
        unsigned shift = 8;
        while (shift < 63 && (sourceEnd >> shift) > 2 * merged.size()) {
            ++shift;
        }
        std::vector<std::uint32_t> first((sourceEnd >> shift) + 1, 0);
        std::size_t next = 0;
        for (std::size_t block = 0; block < first.size(); ++block) {
            while (next < merged.size() && merged[next].offset < (std::uint64_t{block} << shift)) {
                ++next;
            }
            first[block] = static_cast<std::uint32_t>(next);
        }
        dead = std::move(merged);
        listed = {};
        cut = std::move(before);
        firstAt = std::move(first);
        blockShift = shift;
        copiedEnd = sourceEnd - cut.back();
    }

    // Copies [0, sourceEnd) of the data file without the dead ranges.
    void copyLive() {
        copier = std::make_unique<RangeCopier>(*source, *target, sourceEnd);
        std::uint64_t position = 0;
        for (const ByteRange& range : dead) {
            copier->copy(position, range.offset - position, cancelled);
            position = range.offset + range.length;
        }
        copier->copy(position, sourceEnd - position, cancelled);
        copier->flush();
    }

    // The first dead range at or after `offset` (< sourceEnd): a search
    // within its block's ranges, usually none or one.
    std::size_t firstAtOrAfter(std::uint64_t offset) const {
        const std::size_t block = offset >> blockShift;
        const auto from = dead.begin() + firstAt[block];
        const auto to = block + 1 < firstAt.size() ? dead.begin() + firstAt[block + 1] : dead.end();
        return static_cast<std::size_t>(
            std::lower_bound(
                from, to, offset,
                [](const ByteRange& range, std::uint64_t at) { return range.offset < at; }) -
            dead.begin());
    }

    // Where a byte of the old file that is not left out lies in the new one.
    std::uint64_t moved(std::uint64_t offset) const {
        if (offset >= sourceEnd) {
            return offset - sourceEnd + copiedEnd;
        }
        const std::size_t i = firstAtOrAfter(offset);
        return offset - cut[i];
    }

    // Where the frame at `offset` of the old file lies in the new one;
    // nothing when it was left out.
    std::optional<std::uint64_t> movedFrame(std::uint64_t offset) const {
        if (offset >= sourceEnd) {
            return offset - sourceEnd + copiedEnd;
        }
        const std::size_t i = firstAtOrAfter(offset);
        if ((i < dead.size() && dead[i].offset == offset) ||
            (i > 0 && dead[i - 1].offset + dead[i - 1].length > offset)) {
            return std::nullopt;
        }
        return offset - cut[i];
    }

    static constexpr std::uint64_t kTailLeft = 256 * 1024;

    // Copies the appended bytes up to `end` of the data file.
    void copyTail(std::uint64_t end) {
        if (tailCopied >= end) {
            return;
        }
        copier->copy(tailCopied, end - tailCopied, cancelled);
        copier->flush();
        tailCopied = end;
    }

    // The copier first: it writes through the files.
    void closeFiles() {
        copier.reset();
        target.reset();
        source.reset();
    }

    // Waits for a copy under way; one not started yet never starts now.
    // Returns whether it ran to its end.
    bool waitUntilStopped() {
        std::unique_lock lock(mutex);
        stopped.wait(lock, [this] { return finished || !started; });
        const bool ran = finished;
        started = true;
        return ran;
    }
};

struct StorageBackend::Moving {
    std::shared_ptr<const CompactionJob> job;
    std::uint64_t from = 0;  // the copied file's generation
    // m_dead[deadMoved, deadEnd) still hold offsets of the copied file.
    std::size_t deadMoved = 0;
    std::size_t deadEnd = 0;
    // The index is moved up to this key.
    std::optional<Key> walked;
};

StorageBackend::StorageBackend(FileSystem& fileSystem, Paths paths,
                               std::shared_ptr<QuorvCipher> cipher, bool durable,
                               ConsoleSink console)
    : m_fileSystem(fileSystem)
    , m_paths(std::move(paths))
    , m_cipher(std::move(cipher))
    , m_durable(durable)
    , m_console(std::move(console)) {
    // The data file's own lock marks the box open: one descriptor per box.
    m_file = m_fileSystem.openLocked(m_paths.data);
    m_writeOffset = m_file->size();
}

StorageBackend::~StorageBackend() {
    abandonCompaction();
}

void StorageBackend::initialize(const TypeRegistry& registry, Keystore& keystore) {
    m_registry = &registry;

    if (m_recovery == Recovery::Salvage) {
        ReadAhead read = m_readAhead ? std::move(*m_readAhead) : readSalvaging(registry);
        m_readAhead.reset();
        loadSalvaging(std::move(read), keystore);
        return;
    }
    // Streamed: the file is never held in memory beside the decoded values.
    const std::int64_t end =
        FrameHelper::framesFromFile(*m_file, m_writeOffset, keystore, registry, m_cipher.get());
    markDead(keystore.takeDeadAtLoad());
    if (end != -1) {
        // A torn or damaged tail: everything before it is loaded.
        m_console("Recovering corrupted box.");
        m_file->truncate(static_cast<std::uint64_t>(end));
        m_writeOffset = static_cast<std::uint64_t>(end);
    }
}

BinaryWriterImpl StorageBackend::encode(const std::vector<FramePtr>& frames) const {
    BinaryWriterImpl writer(*m_registry, std::move(m_spare));
    for (const FramePtr& frame : frames) {
        frame->length = writer.writeFrame(*frame, m_cipher.get());
    }
    return writer;
}

void StorageBackend::append(const BinaryWriterImpl& encoded, const std::vector<FramePtr>& frames) {
    const auto bytes = encoded.toBytes();
    try {
        m_file->writeAt(m_writeOffset, bytes);
        if (m_durable) {
            m_file->sync();
        }
    } catch (...) {
        // Whole frames of a failed batch must not survive to the next open:
        // the caller was told the batch failed.
        try {
            m_file->truncate(m_writeOffset);
        } catch (...) {
            // The next batch overwrites them; nothing more can be done here.
        }
        throw;
    }
    std::uint64_t offset = m_writeOffset;
    for (const FramePtr& frame : frames) {
        frame->offset = static_cast<std::int64_t>(offset);
        frame->fileGeneration = m_generation;
        offset += frame->length;
    }
    m_writeOffset += bytes.size();
    if (m_job) {
        m_job->written.store(m_writeOffset, std::memory_order_release);
    }
}

void StorageBackend::recycle(BinaryWriterImpl&& encoded) const {
    // An unusually large batch does not pin its buffer for the box's lifetime.
    constexpr std::size_t kLargestKept = std::size_t{4} << 20;
    if (encoded.capacity() <= kLargestKept) {
        m_spare = encoded.release();
    }
}

void StorageBackend::writeFrames(const std::vector<FramePtr>& frames) {
    BinaryWriterImpl encoded = encode(frames);
    append(encoded, frames);
    recycle(std::move(encoded));
}

void StorageBackend::rewriteStale(const std::vector<FramePtr>& restored) noexcept {
    std::vector<FramePtr> stale;
    for (const FramePtr& frame : restored) {
        place(*frame);
        if (frame->offset < 0 || frame->fileGeneration != m_generation) {
            stale.push_back(frame);
        }
    }
    if (stale.empty()) {
        return;
    }
    try {
        writeFrames(stale);
    } catch (...) {
        for (const FramePtr& frame : stale) {
            frame->offset = -1;
        }
    }
}

void StorageBackend::markDead(const std::vector<FramePtr>& frames) {
    for (const FramePtr& frame : frames) {
        place(*frame);
        if (frame->offset >= 0 && frame->fileGeneration == m_generation && frame->length > 0) {
            m_dead.push_back(ByteRange{static_cast<std::uint64_t>(frame->offset), frame->length});
        }
    }
}

void StorageBackend::markDead(const std::vector<ByteRange>& ranges) {
    m_dead.insert(m_dead.end(), ranges.begin(), ranges.end());
}

void StorageBackend::compact(const Keystore& keystore) {
    abandonCompaction();
    if (m_compactionRunning) {
        return;
    }
    // Its undo finds them stale and writes them again; its commit finds
    // them already gone.
    const std::vector<FramePtr> pending = keystore.pendingDead();
    markDead(pending);
    beginCompaction(keystore, false);
    finishCompaction(keystore);  // copies here: nobody ran it
    settleAllOffsets(keystore);
}

std::function<void()> StorageBackend::beginCompaction(const Keystore& keystore) {
    return beginCompaction(keystore, true);
}

std::function<void()> StorageBackend::beginCompaction(const Keystore& keystore,
                                                      bool refusePending) {
    // Ranges of a pending batch's frames, recorded at its commit, would
    // otherwise reach the dead list after the copy left them in.
    if (m_compactionRunning || (refusePending && keystore.pendingTransactions() != 0)) {
        return {};
    }
    // The dead ranges it takes must all be offsets of the current file.
    settleAllOffsets(keystore);
    m_compactionRunning = true;  // stays set if this fails: no retry until reopened
    auto job = std::make_shared<CompactionJob>();
    job->target = m_fileSystem.openLocked(m_paths.compaction);
    job->target->truncate(0);
    job->source = m_file;
    job->listed = std::exchange(m_dead, {});
    job->sourceEnd = m_writeOffset;
    job->written = m_writeOffset;
    m_job = job;
    return [job] { job->run(); };
}

StorageBackend::Leftovers StorageBackend::finishCompaction(const Keystore& /*keystore*/) {
    if (!m_job) {
        return {};  // given up meanwhile
    }
    const std::shared_ptr<CompactionJob> job = std::move(m_job);
    if (!job->waitUntilStopped()) {
        job->copy();  // never run by the caller: copied here
    }
    try {
        if (job->error) {
            std::rethrow_exception(job->error);
        }
        // What was appended meanwhile follows as it is: the same frames, in
        // the same order, so the new file reads as the old one does.
        if (job->tailCopied < m_writeOffset) {
            job->copyTail(m_writeOffset);
            job->target->sync();
        }
        m_fileSystem.rename(m_paths.compaction, m_paths.data);
    } catch (...) {
        job->closeFiles();  // the caller's copy of the job must not keep them open
        relist(*job);  // still in the data file
        throw;
    }

    job->copier.reset();
    std::shared_ptr<File> replaced = std::exchange(m_file, std::move(job->target));
    job->source.reset();
    // The frames of the index, and the dead ranges of the frames that died
    // during the copy (copied too), move to the new file in settleOffsets().
    m_moving = std::make_unique<Moving>(Moving{job, m_generation++, 0, m_dead.size(), {}});
    m_writeOffset = job->copiedEnd + (m_writeOffset - job->sourceEnd);
    m_compactionRunning = false;
    m_fileSystem.syncDirectory(m_paths.folder);
    return Leftovers{job, std::move(replaced)};
}

void StorageBackend::place(Frame& frame) const {
    if (!m_moving || frame.offset < 0 || frame.fileGeneration != m_moving->from) {
        return;
    }
    if (const auto moved = m_moving->job->movedFrame(static_cast<std::uint64_t>(frame.offset))) {
        frame.offset = static_cast<std::int64_t>(*moved);
        frame.fileGeneration = m_generation;
    }
}

bool StorageBackend::settleOffsets(const Keystore& keystore,
                                   std::chrono::steady_clock::time_point until) {
    if (!m_moving) {
        return true;
    }
    Moving& moving = *m_moving;
    // The clock is read every so many steps: a step is tens of nanoseconds.
    constexpr std::size_t kStride = 512;
    std::size_t steps = 0;
    const auto due = [&] {
        return ++steps % kStride == 0 && std::chrono::steady_clock::now() >= until;
    };
    while (moving.deadMoved < moving.deadEnd) {
        ByteRange& range = m_dead[moving.deadMoved++];
        range.offset = moving.job->moved(range.offset);
        if (due()) {
            return false;
        }
    }
    // Resumed after the last key moved: frames put meanwhile are of the new
    // file already, and an undo moves the frames it restores itself.
    const KeyIndex& index = keystore.index();
    // Each frame is a cache miss of its own: the walk asks for the one a few
    // steps ahead while it moves this one.
    constexpr int kAhead = 8;
    auto at = moving.walked ? index.after(*moving.walked) : index.begin();
    auto ahead = at;
    for (int i = 0; i < kAhead && ahead != index.end(); ++i) {
        __builtin_prefetch(&(*ahead)->offset);
        ++ahead;
    }
    for (; at != index.end(); ++at) {
        if (ahead != index.end()) {
            __builtin_prefetch(&(*ahead)->offset);
            ++ahead;
        }
        place(**at);
        if (due()) {
            moving.walked = (*at)->key;
            return false;
        }
    }
    // A pending batch's undo may put the frames it replaced back.
    for (const FramePtr& frame : keystore.pendingDead()) {
        place(*frame);
    }
    m_moving.reset();
    return true;
}

void StorageBackend::settleAllOffsets(const Keystore& keystore) {
    settleOffsets(keystore, std::chrono::steady_clock::time_point::max());
}

void StorageBackend::relist(CompactionJob& job) {
    m_dead.insert(m_dead.end(), job.listed.begin(), job.listed.end());
    markDead(job.dead);
}

void StorageBackend::abandonCompaction() noexcept {
    if (!m_job) {
        return;
    }
    const std::shared_ptr<CompactionJob> job = std::move(m_job);
    job->cancelled = true;
    job->waitUntilStopped();
    job->closeFiles();
    relist(*job);
    // The data file is whole; the compaction file is dropped at the next open.
    m_compactionRunning = false;
}

void StorageBackend::clear() {
    abandonCompaction();
    m_file->truncate(0);
    m_moving.reset();
    m_dead.clear();
    m_writeOffset = 0;
    ++m_generation;
}

void StorageBackend::close() {
    abandonCompaction();
    m_moving.reset();
    m_file.reset();  // releases the lock
}

void StorageBackend::deleteFromDisk() {
    // Still locked while the files go. The compaction file goes first: one
    // left by a failed compaction would otherwise become the data file at
    // the next open and bring the deleted data back.
    abandonCompaction();
    std::exception_ptr failure;
    try {
        m_fileSystem.remove(m_paths.compaction);
        m_fileSystem.remove(m_paths.data);
    } catch (...) {
        failure = std::current_exception();
    }
    close();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace quorv
