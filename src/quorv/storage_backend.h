#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "quorv/binary_writer_impl.h"
#include "quorv/box_options.h"
#include "quorv/console_sink.h"
#include "quorv/file.h"
#include "quorv/file_system.h"
#include "quorv/frame.h"
#include "quorv/frame_helper.h"
#include "quorv/quorv_cipher.h"
#include "quorv/type_registry.h"

namespace quorv {

class Keystore;

// The files of one open box: the data file (frames) and the compaction file
// while a compaction runs. The box is locked through its data file.
//
// Invariants:
// - [0, writeOffset) of the data file is a sequence of valid frames; the next
//   batch goes to writeOffset. A failed append is cut off again.
// - Every frame with offset >= 0 and fileGeneration == generation() lies at
//   that offset in the current data file. Compaction and clear start a new
//   generation; a frame of an older one has no valid bytes on disk.
// - One descriptor for the data file: positional reads and writes, and the
//   lock, held from construction until close.
class StorageBackend {
public:
    struct Paths {
        std::filesystem::path folder;
        std::filesystem::path data;
        std::filesystem::path compaction;
        // Left by older versions, which locked a file of its own.
        std::filesystem::path lock;
    };

    // Opens and locks the data file (throws when another process holds it).
    // `durable`: fsync the data file after every batch (journal boxes).
    StorageBackend(FileSystem& fileSystem, Paths paths, std::shared_ptr<QuorvCipher> cipher,
                   bool durable, ConsoleSink console);
    ~StorageBackend();
    StorageBackend(const StorageBackend&) = delete;
    StorageBackend& operator=(const StorageBackend&) = delete;

    // Set before initialize(); CutTail by default.
    void setRecovery(Recovery recovery) { m_recovery = recovery; }
    // Loads every frame into the keystore and cuts a damaged tail off, or with
    // Recovery::Salvage keeps the damaged bytes aside and every intact frame.
    void initialize(const TypeRegistry& registry, Keystore& keystore);
    // With Recovery::Salvage: reads and scans the whole file ahead of
    // initialize(), which then takes what was found. Runs on any thread; it
    // touches nothing but this backend's file, cipher and `registry`.
    void readAhead(const TypeRegistry& registry);
    // What the salvage at opening found (empty: nothing).
    const std::vector<FrameHelper::Damage>& salvaged() const { return m_salvaged; }
    const std::vector<ByteRange>& setAside() const { return m_setAside; }

    // Encodes a batch completely, before anything is written; sets each
    // frame's length. Throws for a value without an encoding.
    BinaryWriterImpl encode(const std::vector<FramePtr>& frames) const;
    // Appends an encoded batch with one write and gives the frames their
    // offsets. On failure the file is cut back to the write offset and the
    // frames keep offset -1.
    void append(const BinaryWriterImpl& encoded, const std::vector<FramePtr>& frames);
    void writeFrames(const std::vector<FramePtr>& frames);
    // Takes back the buffer of a batch that is done with, for the next one.
    void recycle(BinaryWriterImpl&& encoded) const;

    // After a failed batch was undone: writes again those restored frames
    // whose bytes are not in the current data file (a compaction ran since
    // they were written). If that fails too they get offset -1, so that no
    // compaction copies bytes of another frame in their place. Never throws.
    void rewriteStale(const std::vector<FramePtr>& restored) noexcept;

    // Records the bytes of frames that died in the current data file (those
    // of another generation or never written are skipped), and other bytes
    // to leave out, such as damaged ones. A compaction copies the file
    // without them; what is left over must stay readable on its own, so every
    // dead put frame of a key is listed before that key's delete frame is.
    void markDead(const std::vector<FramePtr>& frames);
    void markDead(const std::vector<ByteRange>& ranges);
    bool hasDeadBytes() const { return !m_dead.empty(); }

    // Rewrites the data file without the dead bytes, through the compaction
    // file; syncs it and the folder around the rename, then gives the frames
    // of the keystore's index their new offsets. The frames a pending batch
    // replaced are left out too: undoing it writes them again. Does nothing
    // while a compaction failed earlier (until the box is opened again). The
    // data file is untouched on failure.
    void compact(const Keystore& keystore);

    // The same compaction in two steps, for a caller whose thread must not
    // hold still for the copy. beginCompaction() opens the compaction file and
    // returns the copy, to run on any thread (nothing to run when a compaction
    // is under way or blocked, or a batch is pending); it takes the dead
    // ranges as they are. Batches
    // may be appended meanwhile; the frames dying then stay in the new file.
    // finishCompaction(), on this object's thread once the copy has returned
    // and with no batch pending, adds the bytes appended since, syncs,
    // renames, and leaves the offsets of the frames and dead ranges it copied
    // to be moved to the new file by settleOffsets(); it throws what failed,
    // and then blocks compaction as compact() does. The data file stays
    // untouched until the rename. Clearing, closing, deleting or compact()
    // give an unfinished one up. It returns what the copy held, to be dropped
    // wherever the caller likes.
    struct Leftovers {
        // The copy: the ranges it left out and the table that moved the
        // offsets (null when nothing was finished).
        std::shared_ptr<const void> copy;
        // The replaced data file, still open: its close makes the kernel drop
        // the unlinked file's pages, which takes a while for a large one.
        std::shared_ptr<File> replaced;
    };
    std::function<void()> beginCompaction(const Keystore& keystore);
    Leftovers finishCompaction(const Keystore& keystore);
    bool compactionPending() const { return m_job != nullptr; }

    // After a background compaction's finish, the frames it copied still hold
    // their offsets in the replaced file: a walk of a large index is too long
    // for one turn of the caller's thread. They are moved here, a piece at a
    // time, until `until`; a frame read here before that (a frame that dies,
    // or one an undo restores) is moved first. True once none is left (also
    // when none was). The next compaction, compact() and their beginning
    // finish what is left in one go.
    bool settleOffsets(const Keystore& keystore, std::chrono::steady_clock::time_point until);
    bool offsetsSettled() const { return m_moving == nullptr; }

    void clear();
    // Closes the data file, which releases the lock.
    void close();
    // Deletes the data and compaction files while still holding the lock.
    void deleteFromDisk();

    const Paths& paths() const { return m_paths; }
    std::uint64_t writeOffset() const { return m_writeOffset; }
    std::uint64_t generation() const { return m_generation; }
    bool compactionBlocked() const { return m_compactionRunning; }

private:
    struct CompactionJob;
    struct Moving;

    // Moves a frame of the copied file to the new one, unless its bytes were
    // left out (it stays of the old generation then: no bytes on disk).
    void place(Frame& frame) const;
    void settleAllOffsets(const Keystore& keystore);
    // Lists the ranges of a compaction that did not finish again.
    void relist(CompactionJob& job);

    std::function<void()> beginCompaction(const Keystore& keystore, bool refusePending);
    // Gives an unfinished background compaction up; waits for its copy to
    // stop. Its dead ranges are listed again: the data file still holds them.
    void abandonCompaction() noexcept;
    // The whole file and what the salvaging scan found in it, or why it
    // could not be read.
    struct ReadAhead {
        std::unique_ptr<std::uint8_t[]> image;
        std::size_t size = 0;
        FrameHelper::Salvage found;
        std::exception_ptr error;
    };
    ReadAhead readSalvaging(const TypeRegistry& registry);
    void loadSalvaging(ReadAhead read, Keystore& keystore);
    // Writes the ranges of the image, in order, to the first free
    // stem.<tag>-N<extension> beside the data file, synced before the data
    // file loses them.
    std::filesystem::path keepBytesAside(std::span<const std::uint8_t> image,
                                         const std::vector<ByteRange>& ranges,
                                         const std::string& tag, const std::string& extension);

    FileSystem& m_fileSystem;
    Paths m_paths;
    std::shared_ptr<QuorvCipher> m_cipher;
    bool m_durable;
    ConsoleSink m_console;
    const TypeRegistry* m_registry = nullptr;
    // Shared with a background compaction's copy while it reads.
    std::shared_ptr<File> m_file;
    std::uint64_t m_writeOffset = 0;
    std::uint64_t m_generation = 0;
    bool m_compactionRunning = false;
    std::shared_ptr<CompactionJob> m_job;
    // The finished compaction whose offsets are still being moved.
    std::unique_ptr<Moving> m_moving;
    // Dead bytes of the current data file, in no order; a compaction takes them.
    // A deque: it grows to a range per dead frame, and a vector's doubling
    // would copy it all into fresh memory on the box's thread now and then.
    std::deque<ByteRange> m_dead;
    Recovery m_recovery = Recovery::CutTail;
    std::unique_ptr<ReadAhead> m_readAhead;
    std::vector<FrameHelper::Damage> m_salvaged;
    std::vector<ByteRange> m_setAside;
    // The last batch's buffer; empty while a batch holds it.
    mutable BinaryWriterImpl::Buffer m_spare;
};

}  // namespace quorv
