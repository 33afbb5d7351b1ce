/*
 * Answers a box's reads from its keystore and turns its writes into batches that reach both the
 * keystore and the backend. put, add and deleteKey go through putAll or deleteAll, which build
 * frames for writeBatch; it encodes, opens a transaction, appends, then commits or cancels.
 * Compaction runs inline after a batch or, while a CompactionHold lives, in steps:
 * beginCompaction, the copy it returns, finishCompaction, settleOffsets. initialize needs the
 * keystore, which create adds after construction. Once shutDown clears m_open, checkOpen makes
 * reads and writes throw.
 */
#include "quorv/box.h"

#include <algorithm>

#include "quorv/box_listenable.h"
#include "quorv/quorv.h"
#include "quorv/quorv_error.h"

namespace quorv {

Box::Box(Quorv& store, std::string name, ValueType valueType,
         std::unique_ptr<StorageBackend> backend)
    : m_store(&store)
    , m_name(std::move(name))
    , m_valueType(std::move(valueType))
    , m_backend(std::move(backend)) {}

Box::~Box() = default;

std::shared_ptr<Box> Box::create(Quorv& store, std::string name, ValueType valueType,
                                 std::unique_ptr<StorageBackend> backend) {
    // The keystore cannot be made in the constructor: weak_from_this() is empty until a shared_ptr
    // owns the box.
    std::shared_ptr<Box> box(
        new Box(store, std::move(name), std::move(valueType), std::move(backend)));
    box->m_keystore = std::make_unique<Keystore>(box->weak_from_this(), store.dispatcher());
    return box;
}

void Box::initialize() {
    m_backend->initialize(m_store->registry(), *m_keystore);
}

const std::filesystem::path& Box::path() const {
    return m_backend->paths().data;
}

void Box::checkOpen() const {
    if (!m_open) {
        throw QuorvError("Box has already been closed.");
    }
}

Value Box::get(const Key& key, Value defaultValue) const {
    checkOpen();
    // The local pointer keeps the frame alive until its value has been returned.
    const FramePtr frame = m_keystore->get(key);
    return frame ? frame->value.decoded() : std::move(defaultValue);
}

bool Box::containsKey(const Key& key) const {
    checkOpen();
    return m_keystore->containsKey(key);
}

std::vector<Key> Box::keys() const {
    checkOpen();
    return m_keystore->getKeys();
}

BoxValues Box::values() const {
    checkOpen();
    return BoxValues(m_keystore->frames());
}

std::size_t Box::length() const {
    checkOpen();
    return m_keystore->length();
}

void Box::put(const Key& key, Value value) {
    std::vector<std::pair<Key, Value>> entries;
    entries.emplace_back(key, std::move(value));
    putAll(std::move(entries));
}

void Box::putAll(std::vector<std::pair<Key, Value>> entries) {
    checkOpen();
    std::vector<FramePtr> frames;
    frames.reserve(entries.size());
    for (auto& [key, value] : entries) {
        key.validate();  // before anything changes
        frames.push_back(Frame::put(std::move(key), std::move(value)));
    }
    writeBatch(frames);
}

std::int64_t Box::add(Value value) {
    checkOpen();
    const std::int64_t key = m_keystore->autoIncrement();
    put(key, std::move(value));
    return key;
}

void Box::deleteKey(const Key& key) {
    deleteAll({key});
}

void Box::deleteAll(const std::vector<Key>& keys) {
    checkOpen();
    std::vector<FramePtr> frames;
    for (const Key& key : keys) {
        if (m_keystore->containsKey(key)) {
            frames.push_back(Frame::tombstone(key));
        }
    }
    if (!frames.empty()) {
        writeBatch(frames);
    }
}

void Box::writeBatch(const std::vector<FramePtr>& frames) {
    if (frames.empty()) {
        return;
    }
    // Encoding first: a value without an encoding fails here and nothing
    // has changed yet.
    BinaryWriterImpl encoded = m_backend->encode(frames);
    // On false the batch ends without an append, but its buffer still goes back for the next one.
    if (!m_keystore->beginTransaction(frames)) {
        m_backend->recycle(std::move(encoded));
        return;
    }
    try {
        m_backend->append(encoded, frames);
    } catch (...) {
        // The index is rolled back first, because the frames that come out of it are what
        // rewriteStale needs. The write's own error then goes on to the caller.
        const std::vector<FramePtr> restored = m_keystore->cancelTransaction();
        m_backend->rewriteStale(restored);
        throw;
    }
    m_backend->recycle(std::move(encoded));
    // Only now is the batch final. The backend is told of the dead frames before they are
    // released, and compaction comes last so that no transaction is pending when it looks at the
    // counts.
    std::vector<FramePtr> dead = m_keystore->commitTransaction();
    m_backend->markDead(dead);
    releaseFrames(dead);
    performCompactionIfNeeded();
}

// Both limits are exclusive. 60 dead frames never compact; 61 do with 406 live keys (0.1502) but
// not with 407 (0.1499). The test for zero live keys comes before the division.
bool Box::shouldCompact(std::size_t deletedEntries, std::size_t liveKeys) {
    if (deletedEntries <= 60) {
        return false;
    }
    return liveKeys == 0 ||
           static_cast<double>(deletedEntries) / static_cast<double>(liveKeys) > 0.15;
}

void Box::performCompactionIfNeeded() {
    if (m_compactionHolds == 0 && compactionDue()) {
        compact();
    }
}

Box::CompactionHold::CompactionHold(std::shared_ptr<Box> box) : m_box(std::move(box)) {
    // A count rather than a flag, so overlapping holds work: inline compaction resumes when the
    // last one ends. The shared pointer keeps the box alive for the decrement.
    ++m_box->m_compactionHolds;
}

Box::CompactionHold::~CompactionHold() {
    --m_box->m_compactionHolds;
}

bool Box::compactionDue() const {
    return m_open && shouldCompact(m_keystore->deletedEntries(), m_keystore->length());
}

std::function<void()> Box::beginCompaction() {
    if (!m_open || m_keystore->pendingTransactions() != 0) {
        return {};
    }
    if (!m_backend->hasDeadBytes()) {
        m_keystore->resetDeletedEntries();  // nothing on disk to drop
        return {};
    }
    std::function<void()> copy = m_backend->beginCompaction(*m_keystore);
    // Noted only when a copy will run, so a refused call does not overwrite the count of a
    // compaction under way. With 70 dead here and 5 more during the copy, finishCompaction takes
    // off 70, not 75.
    if (copy) {
        m_deadAtCompaction = m_keystore->deletedEntries();
    }
    return copy;
}

StorageBackend::Leftovers Box::finishCompaction() {
    if (!m_open || !m_backend->compactionPending()) {
        return {};  // given up by a close, clear or compact() meanwhile
    }
    StorageBackend::Leftovers held = m_backend->finishCompaction(*m_keystore);
    // Frames that died while it copied are still in the new file.
    m_keystore->forgetDeletedEntries(m_deadAtCompaction);
    return held;
}

bool Box::settleOffsets(std::chrono::steady_clock::time_point until) {
    // A closed box reports true, which ends the holder's loop.
    return !m_open || m_backend->settleOffsets(*m_keystore, until);
}

bool Box::offsetsSettled() const {
    return !m_open || m_backend->offsetsSettled();
}

void Box::compact() {
    checkOpen();
    if (!m_backend->hasDeadBytes()) {
        m_keystore->resetDeletedEntries();  // nothing on disk to drop
        return;
    }
    m_backend->compact(*m_keystore);
    m_keystore->resetDeletedEntries();
}

std::size_t Box::clear() {
    checkOpen();
    // Files first: if this throws, the keys in memory are still there.
    m_backend->clear();
    return m_keystore->clear();
}

Subscription Box::watch(ChangeNotifier::Listener listener) {
    checkOpen();
    return m_keystore->watch(std::move(listener));
}

std::shared_ptr<BoxListenable> Box::listenable() {
    return std::make_shared<BoxListenable>(shared_from_this());
}

void Box::shutDown() {
    // Cleared before anything else, so a call arriving during the steps below already finds the
    // box closed. m_store is null once the store has detached itself.
    m_open = false;
    m_keystore->close();
    if (m_store) {
        m_store->unregisterBox(m_name, this);
    }
}

void Box::close() {
    if (!m_open) {
        return;
    }
    // The box is closed and unregistered before the backend is touched, so if the backend throws,
    // a second close() just returns.
    shutDown();
    m_backend->close();
}

void Box::deleteFromDisk() {
    if (!m_open) {
        // This object no longer owns the files; the store deletes them (and
        // closes the box of that name if it was opened again).
        if (m_store) {
            m_store->deleteBoxFromDisk(m_name);
        }
        return;
    }
    shutDown();
    m_backend->deleteFromDisk();
}

}  // namespace quorv
