#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "quorv/box_event.h"
#include "quorv/box_values.h"
#include "quorv/keystore.h"
#include "quorv/storage_backend.h"
#include "quorv/subscription.h"
#include "quorv/value.h"

namespace quorv {

class BoxListenable;
class Quorv;

// One open box: its values in memory (the keystore) and its files (the
// backend). Reads answer from memory. Every write is one batch: applied to
// the index (raising its change events), encoded, appended with one write
// and committed, or undone when the write fails; then the compaction rule
// runs. Change events arrive through the store's dispatcher, after the call
// that raised them has returned.
//
// A box is made by Quorv::openBox. After close() or deleteFromDisk() every
// operation but those two and listenable() throws "Box has already been
// closed.".
//
// The value type: a box opened with Quorv::openBox(name) holds any Value;
// one opened with Quorv::openBox<T>(name) holds records of T only and is
// used through TypedBox<T>. valueType() tells which.
class Box : public std::enable_shared_from_this<Box> {
public:
    struct ValueType {
        std::type_index type;
        std::string name;  // as shown in "Box<name>"
    };

    static std::shared_ptr<Box> create(Quorv& store, std::string name, ValueType valueType,
                                       std::unique_ptr<StorageBackend> backend);
    ~Box();
    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;

    const std::string& name() const { return m_name; }
    const ValueType& valueType() const { return m_valueType; }
    bool isOpen() const { return m_open; }
    const std::filesystem::path& path() const;

    Value get(const Key& key, Value defaultValue = Value()) const;
    bool containsKey(const Key& key) const;
    std::vector<Key> keys() const;
    // Every value in key order: decoded ones without a copy, kept ones
    // decoded into a copy on each visit (BoxValues).
    BoxValues values() const;
    std::size_t length() const;
    bool isEmpty() const { return length() == 0; }
    bool isNotEmpty() const { return !isEmpty(); }

    void put(const Key& key, Value value);
    // One batch of puts, in this order.
    void putAll(std::vector<std::pair<Key, Value>> entries);
    // Puts the value under the next integer key and returns that key.
    std::int64_t add(Value value);
    void deleteKey(const Key& key);
    // One batch with a delete frame for each key that is present.
    void deleteAll(const std::vector<Key>& keys);
    // Empties the box and its file; returns how many keys there were.
    std::size_t clear();
    // Rewrites the file without dead frames.
    void compact();

    // Compaction kept off the box's thread, for a writer of many batches.
    // While a hold lives, writes leave the compaction rule to the holder: it
    // checks compactionDue(), runs beginCompaction()'s copy on another thread
    // (writes may go on meanwhile) and then calls finishCompaction() here,
    // which raises what failed. Readers see the same values throughout; the
    // data file is replaced by one rename. The copy leaves out the byte
    // ranges of the frames that were dead when it began; those dying
    // meanwhile stay for the next one. finishCompaction() hands back the
    // copy's tables and the replaced file, so that freeing them and closing
    // that file can happen on another thread; the holder then calls
    // settleOffsets() until it returns true, a piece at a time (the next
    // beginCompaction() does what is left in one go).
    class CompactionHold {
    public:
        explicit CompactionHold(std::shared_ptr<Box> box);
        ~CompactionHold();
        CompactionHold(const CompactionHold&) = delete;
        CompactionHold& operator=(const CompactionHold&) = delete;

    private:
        std::shared_ptr<Box> m_box;
    };
    bool compactionDue() const;
    // Nothing to run when the box is closed, nothing is dead, a batch is
    // pending, or a compaction is under way or blocked.
    std::function<void()> beginCompaction();
    StorageBackend::Leftovers finishCompaction();
    // Moves the offsets of the frames the last finished compaction copied
    // until `until` (StorageBackend::settleOffsets); true once none is left.
    bool settleOffsets(std::chrono::steady_clock::time_point until);
    bool offsetsSettled() const;

    Subscription watch(ChangeNotifier::Listener listener);
    // Calls its listeners on every change of the box, once per changed key.
    std::shared_ptr<BoxListenable> listenable();

    void close();
    void deleteFromDisk();

    // The compaction rule: more than 60 dead frames, and more than 0.15 of
    // them per live key (an empty box with more than 60 always compacts).
    static bool shouldCompact(std::size_t deletedEntries, std::size_t liveKeys);

    // The keystore and backend, for the store and for tests of the layers.
    Keystore& keystore() { return *m_keystore; }
    StorageBackend& backend() { return *m_backend; }

private:
    friend class Quorv;

    Box(Quorv& store, std::string name, ValueType valueType,
        std::unique_ptr<StorageBackend> backend);

    void initialize();  // locks and loads; called once by the store
    void detachFromStore() { m_store = nullptr; }
    void checkOpen() const;
    void writeBatch(const std::vector<FramePtr>& frames);
    void performCompactionIfNeeded();
    void shutDown();

    Quorv* m_store;
    std::string m_name;
    ValueType m_valueType;
    std::unique_ptr<StorageBackend> m_backend;
    std::unique_ptr<Keystore> m_keystore;
    bool m_open = true;
    int m_compactionHolds = 0;
    // Dead frames a background compaction drops: those dead when it began.
    std::size_t m_deadAtCompaction = 0;
};

}  // namespace quorv
