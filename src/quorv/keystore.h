#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "quorv/change_notifier.h"
#include "quorv/frame.h"
#include "quorv/key_index.h"
#include "quorv/key_transaction.h"
#include "quorv/scratch_memory.h"

namespace quorv {

class Box;
class QuorvObject;

// Everything an open box holds, in memory: the ordered index of live keys,
// the counters behind compaction and integer keys, the undo records of
// batches whose writes have not finished, and the change events.
//
// A batch changes the index at once (beginTransaction) and is then written;
// the oldest pending batch is always the next to finish, so commit and undo
// take the oldest. Undoing a batch hands the frames it replaced to a newer
// pending batch that touched the same key, so that undoing that one later
// restores the value from before both.
class Keystore {
public:
    Keystore(std::weak_ptr<Box> owner, Dispatcher dispatcher);

    // Applies one put or delete frame; returns the frame it replaced or
    // removed, or null. The file scan passes notify = false.
    FramePtr insert(FramePtr frame, bool notify = true);

    // Applies the frames of a file scan, in file order and without events:
    // the same result as inserting them one by one, built in one pass.
    // Keeps the byte ranges of the dead frames it found (takeDeadAtLoad).
    void load(ScratchVector<FramePtr> frames);
    std::vector<ByteRange> takeDeadAtLoad() { return std::move(m_deadAtLoad); }

    // Applies a batch and queues its undo record; false when it changed
    // nothing (then nothing is queued and no write should follow). Every
    // object check runs before the first frame is applied.
    bool beginTransaction(const std::vector<FramePtr>& frames);
    // Returns the frames the committed batch made dead (KeyTransaction::recordDead).
    std::vector<FramePtr> commitTransaction();
    // Undoes the oldest pending batch; returns the frames it put back into
    // the index.
    std::vector<FramePtr> cancelTransaction();
    std::size_t pendingTransactions() const { return m_transactions.size(); }
    // The frames the pending batches made dead so far.
    std::vector<FramePtr> pendingDead() const;

    // The next integer key (the highest integer key ever put since the box
    // was opened or cleared, plus one).
    std::int64_t autoIncrement();

    FramePtr get(const Key& key) const { return m_index.get(key); }
    bool containsKey(const Key& key) const { return m_index.get(key) != nullptr; }
    std::size_t length() const { return m_index.length(); }
    std::vector<Key> getKeys() const;
    std::vector<Value> getValues() const;
    ScratchVector<FramePtr> frames() const;
    const KeyIndex& index() const { return m_index; }

    // Empties the index after the file was emptied: unbinds stored objects,
    // raises a removal event per key in key order, resets both counters and
    // returns how many keys there were.
    std::size_t clear();

    // Frames made dead (replaced or deleted) since opening, compaction or clear.
    std::size_t deletedEntries() const { return m_deletedEntries; }
    void resetDeletedEntries() { m_deletedEntries = 0; }
    void forgetDeletedEntries(std::size_t count) {
        m_deletedEntries -= std::min(count, m_deletedEntries);
    }

    Subscription watch(ChangeNotifier::Listener listener);
    void close() { m_notifier.close(); }

private:
    void checkBindings(const std::vector<FramePtr>& frames) const;
    void checkBinding(const QuorvObject& object, const Key& key,
                      const std::optional<Key>& currentKey) const;
    void raise(const Key& key, const FramePtr& frame);

    std::size_t m_deletedEntries = 0;
    std::vector<ByteRange> m_deadAtLoad;
    std::deque<KeyTransaction> m_transactions;
    std::int64_t m_autoIncrement = -1;
    std::weak_ptr<Box> m_owner;
    ChangeNotifier m_notifier;
    KeyIndex m_index;
};

}  // namespace quorv
