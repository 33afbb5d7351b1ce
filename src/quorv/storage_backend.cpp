#include "quorv/storage_backend.h"

#include <algorithm>
#include <exception>

#include "quorv/buffered_file_reader.h"
#include "quorv/buffered_file_writer.h"
#include "quorv/frame_helper.h"
#include "quorv/keystore.h"
#include "quorv/quorv_error.h"

namespace quorv {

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

StorageBackend::~StorageBackend() = default;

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

void StorageBackend::copyLiveFrames(const std::vector<FramePtr>& frames, File& target) const {
    BufferedFileReader reader(*m_file);
    BufferedFileWriter writer(target);
    for (const FramePtr& frame : frames) {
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

void StorageBackend::compact(const std::vector<FramePtr>& frames) {
    if (m_compactionRunning) {
        return;
    }
    m_compactionRunning = true;  // stays set if this fails: no retry until reopened

    // Only frames whose bytes are in this file can be copied; a frame
    // without them (offset -1) has nothing on disk to keep.
    std::vector<FramePtr> live;
    for (const FramePtr& frame : frames) {
        if (frame->offset >= 0 && frame->fileGeneration == m_generation) {
            live.push_back(frame);
        }
    }
    std::sort(live.begin(), live.end(),
              [](const FramePtr& a, const FramePtr& b) { return a->offset < b->offset; });

    // Locked before the rename, so the box stays locked under its new file.
    std::unique_ptr<File> compacted = m_fileSystem.openLocked(m_paths.compaction);
    compacted->truncate(0);
    copyLiveFrames(live, *compacted);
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

void StorageBackend::clear() {
    m_file->truncate(0);
    m_writeOffset = 0;
    ++m_generation;
}

void StorageBackend::close() {
    m_file.reset();  // releases the lock
}

void StorageBackend::deleteFromDisk() {
    // Still locked while the files go. The compaction file goes first: one
    // left by a failed compaction would otherwise become the data file at
    // the next open and bring the deleted data back.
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
