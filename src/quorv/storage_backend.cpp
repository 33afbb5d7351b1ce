#include "quorv/storage_backend.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "quorv/buffered_file_reader.h"
#include "quorv/buffered_file_writer.h"
#include "quorv/frame_helper.h"
#include "quorv/keystore.h"
#include "quorv/quorv_error.h"

namespace quorv {

struct StorageBackend::CompactionJob {
    std::shared_ptr<File> source;
    std::unique_ptr<File> target;
    std::vector<FramePtr> frames;  // in file order once copied
    std::uint64_t sourceEnd = 0;   // the data file's end when it began
    std::uint64_t copiedEnd = 0;   // the copied frames' end in the target
    // The data file's end as the box's thread last wrote it, and how far the
    // bytes appended since the start are copied too.
    std::atomic<std::uint64_t> written{0};
    std::uint64_t tailCopied = 0;
    std::exception_ptr error;
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    std::condition_variable stopped;
    bool started = false;
    bool finished = false;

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
            std::sort(frames.begin(), frames.end(),
                      [](const FramePtr& a, const FramePtr& b) { return a->offset < b->offset; });
            copyLiveFrames(*source, frames, *target, &cancelled);
            copiedEnd = target->size();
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

    static constexpr std::uint64_t kTailLeft = 256 * 1024;

    // Copies the appended bytes up to `end` of the data file.
    void copyTail(std::uint64_t end) {
        std::vector<std::uint8_t> buffer(std::size_t{1} << 20);
        while (tailCopied < end) {
            const auto want =
                static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), end - tailCopied));
            const std::size_t got = source->readAt(tailCopied, std::span(buffer).first(want));
            if (got < want) {
                throw QuorvError("Could not compact box: Unexpected EOF.");
            }
            target->writeAt(copiedEnd + (tailCopied - sourceEnd),
                            std::span<const std::uint8_t>(buffer).first(got));
            tailCopied += got;
        }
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
        // One read of the whole file (not zero-filled first: it can be
        // large): damaged bytes are copied aside from it.
        const auto image = std::make_unique_for_overwrite<std::uint8_t[]>(m_writeOffset);
        const std::size_t imageSize =
            m_file->readAt(0, std::span<std::uint8_t>(image.get(), m_writeOffset));
        loadSalvaging(std::span<const std::uint8_t>(image.get(), imageSize), keystore);
        return;
    }
    // Streamed: the file is never held in memory beside the decoded values.
    const std::int64_t end =
        FrameHelper::framesFromFile(*m_file, m_writeOffset, keystore, registry, m_cipher.get());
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
        m_appendedDuringJob.insert(m_appendedDuringJob.end(), frames.begin(), frames.end());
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

void StorageBackend::copyLiveFrames(File& source, const std::vector<FramePtr>& frames, File& target,
                                    const std::atomic<bool>* cancelled) {
    BufferedFileReader reader(source);
    BufferedFileWriter writer(target);
    for (const FramePtr& frame : frames) {
        if (cancelled && cancelled->load(std::memory_order_relaxed)) {
            throw QuorvError("Compaction given up.");
        }
        const auto offset = static_cast<std::uint64_t>(frame->offset);
        if (offset < reader.filePosition()) {
            throw QuorvError("Could not compact box: frames overlap.");
        }
        const auto gap = static_cast<std::size_t>(offset - reader.filePosition());
        if (gap > 0) {
            if (reader.loadBytes(gap) < gap) {
                throw QuorvError("Could not compact box: Unexpected EOF.");
            }
            reader.skip(gap);
        }
        if (reader.loadBytes(frame->length) < frame->length) {
            throw QuorvError("Could not compact box: Unexpected EOF.");
        }
        writer.add(reader.peek(frame->length));
        reader.skip(frame->length);
    }
    writer.flush();
}

std::vector<FramePtr> StorageBackend::framesInFile(std::vector<FramePtr> frames,
                                                   std::uint64_t generation) {
    // Only frames whose bytes are in this file can be copied; a frame
    // without them (offset -1) has nothing on disk to keep.
    std::erase_if(frames, [generation](const FramePtr& frame) {
        return frame->offset < 0 || frame->fileGeneration != generation;
    });
    return frames;
}

void StorageBackend::compact(const std::vector<FramePtr>& frames) {
    abandonCompaction();
    if (m_compactionRunning) {
        return;
    }
    m_compactionRunning = true;  // stays set if this fails: no retry until reopened

    std::vector<FramePtr> live = framesInFile(frames, m_generation);
    std::sort(live.begin(), live.end(),
              [](const FramePtr& a, const FramePtr& b) { return a->offset < b->offset; });

    // Locked before the rename, so the box stays locked under its new file.
    std::unique_ptr<File> compacted = m_fileSystem.openLocked(m_paths.compaction);
    compacted->truncate(0);
    copyLiveFrames(*m_file, live, *compacted, nullptr);
    compacted->sync();  // the new file is complete on disk before it replaces the old
    m_fileSystem.rename(m_paths.compaction, m_paths.data);

    // The renamed file is the data file now; its descriptor and lock carry on.
    m_file = std::move(compacted);
    ++m_generation;
    std::uint64_t offset = 0;
    for (const FramePtr& frame : live) {
        frame->offset = static_cast<std::int64_t>(offset);
        frame->fileGeneration = m_generation;
        offset += frame->length;
    }
    m_writeOffset = offset;
    m_compactionRunning = false;
    m_fileSystem.syncDirectory(m_paths.folder);  // makes the rename itself durable
}

std::function<void()> StorageBackend::beginCompaction(std::vector<FramePtr> frames) {
    if (m_compactionRunning) {
        return {};
    }
    m_compactionRunning = true;  // stays set if this fails: no retry until reopened
    auto job = std::make_shared<CompactionJob>();
    job->target = m_fileSystem.openLocked(m_paths.compaction);
    job->target->truncate(0);
    job->source = m_file;
    job->frames = framesInFile(std::move(frames), m_generation);
    job->sourceEnd = m_writeOffset;
    job->written = m_writeOffset;
    m_job = job;
    return [job] { job->run(); };
}

StorageBackend::Leftovers StorageBackend::finishCompaction() {
    if (!m_job) {
        return {};  // given up meanwhile
    }
    const std::shared_ptr<CompactionJob> job = std::move(m_job);
    const std::vector<FramePtr> appended = std::move(m_appendedDuringJob);
    m_appendedDuringJob.clear();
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
        // The caller's copy of the job must not keep the files open.
        job->target.reset();
        job->source.reset();
        throw;
    }

    std::shared_ptr<File> replaced = std::exchange(m_file, std::move(job->target));
    job->source.reset();
    ++m_generation;
    std::uint64_t offset = 0;
    for (const FramePtr& frame : job->frames) {
        frame->offset = static_cast<std::int64_t>(offset);
        frame->fileGeneration = m_generation;
        offset += frame->length;
    }
    for (const FramePtr& frame : appended) {
        frame->offset = frame->offset - static_cast<std::int64_t>(job->sourceEnd) +
                        static_cast<std::int64_t>(job->copiedEnd);
        frame->fileGeneration = m_generation;
    }
    m_writeOffset = job->copiedEnd + (m_writeOffset - job->sourceEnd);
    m_compactionRunning = false;
    m_fileSystem.syncDirectory(m_paths.folder);
    return Leftovers{std::move(job->frames), std::move(replaced)};
}

void StorageBackend::abandonCompaction() noexcept {
    if (!m_job) {
        return;
    }
    const std::shared_ptr<CompactionJob> job = std::move(m_job);
    m_appendedDuringJob.clear();
    job->cancelled = true;
    job->waitUntilStopped();
    job->target.reset();
    job->source.reset();
    // The data file is whole; the compaction file is dropped at the next open.
    m_compactionRunning = false;
}

void StorageBackend::clear() {
    abandonCompaction();
    m_file->truncate(0);
    m_writeOffset = 0;
    ++m_generation;
}

void StorageBackend::close() {
    abandonCompaction();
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
