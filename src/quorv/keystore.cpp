/*
 * Holds the live entries of a box in a KeyIndex and keeps object bindings, the record of dead
 * frames and change events in step with it. A batch is checked as a whole, applied at once frame
 * by frame, and queued as a KeyTransaction until it is committed or cancelled. Both of these take
 * the oldest batch, so batches have to be finished in the order they began. Cancelling one passes
 * its undo data to a newer batch that touched the same key, because the index already shows the
 * newer state.
 */
#include "quorv/keystore.h"

#include <algorithm>
#include <map>
#include <span>

#include "quorv/quorv_error.h"
#include "quorv/quorv_object.h"

namespace quorv {

namespace {

QuorvObject* objectOf(const Value& value) {
    if (!value.is<RecordPtr>()) {
        return nullptr;
    }
    // Null for a record of another class, too.
    return dynamic_cast<QuorvObject*>(value.as<RecordPtr>().get());
}

// A value kept as bytes holds no record (BinaryReaderImpl::decodesLater).
QuorvObject* objectOf(const FrameValue& value) {
    return value.isEncoded() ? nullptr : objectOf(value.decoded());
}

// Accepts null, so the result of an index lookup that found nothing can be passed straight in.
QuorvObject* objectOf(const FramePtr& frame) {
    return frame && !frame->deleted ? objectOf(frame->value) : nullptr;
}

}  // namespace

Keystore::Keystore(std::weak_ptr<Box> owner, Dispatcher dispatcher)
    : m_owner(std::move(owner)), m_notifier(std::move(dispatcher)) {}

// The current key is passed in rather than read from the object, because checkBindings asks about
// simulated bindings and insert about real ones. No key means the object is free to be stored.
void Keystore::checkBinding(const QuorvObject& object, const Key& key,
                            const std::optional<Key>& currentKey) const {
    if (!currentKey) {
        return;
    }
    if (!object.isBoundTo(m_owner)) {
        throw QuorvError(
            "The same instance of an QuorvObject cannot be stored in two different boxes.");
    }
    if (!(*currentKey == key)) {
        throw QuorvError(
            "The same instance of an QuorvObject cannot be stored with two different keys (\"" +
            currentKey->toString() + "\" and \"" + key.toString() + "\").");
    }
}

FramePtr Keystore::insert(FramePtr frame, bool notify) {
    FramePtr replaced;
    QuorvObject* stored = nullptr;
    if (frame->deleted) {
        replaced = m_index.remove(frame->key);
    } else {
        // Keeps the counter at the highest integer key seen: after key 41, autoIncrement() returns
        // 42.
        if (frame->key.isInt() && frame->key.asInt() > m_autoIncrement) {
            m_autoIncrement = frame->key.asInt();
        }
        stored = objectOf(frame->value);
        if (stored) {
            // Throws before the index is touched, so a refused frame replaces nothing.
            checkBinding(*stored, frame->key, stored->key());
            stored->bind(m_owner, frame->key);
        }
        replaced = m_index.insert(frame);
    }
    if (replaced) {
        ++m_deletedEntries;
        QuorvObject* old = objectOf(replaced);
        // Storing the same object again under its key must not unbind it: the binding made above
        // is the current one.
        if (old && old != stored) {
            old->unbind();
        }
    }
    // Deleting an absent key changes nothing and raises no event.
    if (notify && (!frame->deleted || replaced)) {
        raise(frame->key, frame);
    }
    return replaced;
}

void Keystore::load(ScratchVector<FramePtr> frames) {
    const auto dead = [this](const Frame& frame) {
        if (frame.offset >= 0) {
            m_deadAtLoad.push_back(
                ByteRange{static_cast<std::uint64_t>(frame.offset), frame.length});
        }
    };
    // The sorted build needs an empty index. Otherwise the frames go in one by one, and a delete
    // frame is noted before insert takes the pointer.
    if (m_index.length() != 0) {
        for (FramePtr& frame : frames) {
            if (frame->deleted) {
                dead(*frame);
            }
            if (const FramePtr replaced = insert(std::move(frame), false)) {
                dead(*replaced);
            }
        }
        return;
    }
    // What the walk in key order needs of each frame, read in file order:
    // the frames are then touched again only for dead ones and records.
    constexpr std::uint8_t kDeleted = 1;
    constexpr std::uint8_t kHoldsObject = 2;
    ScratchVector<std::uint8_t> kinds;
    kinds.reserve(frames.size());
    for (const FramePtr& frame : frames) {
        kinds.push_back(frame->deleted ? kDeleted : (objectOf(frame->value) ? kHoldsObject : 0));
    }
    // Per key, the frames in file order: each one after a live frame made a
    // dead one, and the last decides whether the key is live.
    KeyIndex::KeyOrder order = KeyIndex::orderByKey(frames);
    const std::size_t count = order.size();
    std::size_t live = 0;  // the live frames go to order's first places
    // Each pass takes the run of frames with one key. Put, put, delete adds two to
    // m_deletedEntries, passes all three frames to dead() and leaves the key out. A lone delete
    // passes itself and counts nothing.
    for (std::size_t i = 0; i < count;) {
        bool present = false;
        std::size_t j = i;
        for (; j < count && (j == i || KeyIndex::sameKey(order, i, j, frames)); ++j) {
            const std::uint32_t at = order[j].position;
            if (present) {
                ++m_deletedEntries;
                dead(*frames[order[j - 1].position]);
            }
            const bool deleted = (kinds[at] & kDeleted) != 0;
            if (deleted) {
                dead(*frames[at]);
            }
            present = !deleted;
            const KeyIndex::Rank& rank = order[j].rank;
            // Keys that are superseded or deleted later in the file raise the counter too, as they
            // do in insert.
            if (present && !rank.isText && static_cast<std::int64_t>(rank.bits) > m_autoIncrement) {
                m_autoIncrement = static_cast<std::int64_t>(rank.bits);
            }
        }
        if (present) {
            const std::uint32_t at = order[j - 1].position;
            if ((kinds[at] & kHoldsObject) != 0) {
                const FramePtr& frame = frames[at];
                QuorvObject* stored = objectOf(frame->value);
                checkBinding(*stored, frame->key, stored->key());
                stored->bind(m_owner, frame->key);
            }
            // live never passes i, so this overwrites only entries already read.
            order[live++] = order[j - 1];
        }
        i = j;
    }
    order.resize(live);
    m_index.assignSorted(frames, order);
}

void Keystore::checkBindings(const std::vector<FramePtr>& frames) const {
    // Replays the batch's effect on object bindings without applying it, so
    // that a refused batch leaves the index untouched.
    const bool storesObjects = std::any_of(
        frames.begin(), frames.end(), [](const FramePtr& f) { return objectOf(f) != nullptr; });
    if (!storesObjects) {
        return;  // no check can fail
    }
    std::map<const QuorvObject*, std::optional<Key>> keyOf;  // simulated bindings
    std::map<Key, const QuorvObject*> storedAt;              // simulated index
    const auto currentKey = [&](const QuorvObject* object) {
        const auto it = keyOf.find(object);
        return it != keyOf.end() ? it->second : object->key();
    };
    for (const FramePtr& frame : frames) {
        const QuorvObject* object = objectOf(frame);
        if (object) {
            checkBinding(*object, frame->key, currentKey(object));
        }
        const auto at = storedAt.find(frame->key);
        const QuorvObject* displaced =
            at != storedAt.end() ? at->second : objectOf(m_index.get(frame->key));
        // An object moved from "a" to "b" passes if the batch deletes "a" first: that clears its
        // simulated key here. With the put first, the object still has key "a" and the batch is
        // refused.
        if (displaced && displaced != object) {
            keyOf[displaced] = std::nullopt;
        }
        if (object) {
            keyOf[object] = frame->key;
        }
        // Null is stored too, for deletes and plain values, so later frames no longer see the
        // object the real index still holds there.
        storedAt[frame->key] = object;
    }
}

bool Keystore::beginTransaction(const std::vector<FramePtr>& frames) {
    // Has to come before the first insert, which already changes the index and raises events.
    checkBindings(frames);
    KeyTransaction transaction;
    transaction.reserve(frames.size());
    for (const FramePtr& frame : frames) {
        if (!frame->deleted) {
            transaction.recordAdded(frame);
        } else {
            transaction.recordDead(frame);
        }
        if (FramePtr replaced = insert(frame, true)) {
            transaction.recordDead(replaced);
            transaction.recordReplaced(std::move(replaced));
        }
    }
    // A batch that only deleted absent keys, or had no frames, changed nothing: no undo record is
    // queued, so no commit or cancel may follow for it.
    if (transaction.empty()) {
        return false;
    }
    m_transactions.push_back(std::move(transaction));
    return true;
}

std::vector<FramePtr> Keystore::commitTransaction() {
    if (m_transactions.empty()) {
        return {};
    }
    std::vector<FramePtr> dead = m_transactions.front().takeDead();
    m_transactions.pop_front();
    return dead;
}

std::vector<FramePtr> Keystore::cancelTransaction() {
    std::vector<FramePtr> restored;
    if (m_transactions.empty()) {
        return restored;
    }
    KeyTransaction undone = std::move(m_transactions.front());
    // Taken off the queue first, so that the search below sees newer batches only, the oldest of
    // them first: that one replaced what this batch left.
    m_transactions.pop_front();
    const auto newerHolding = [&](const Key& key) -> KeyTransaction* {
        for (auto& newer : m_transactions) {
            if (newer.holds(key)) {
                return &newer;
            }
        }
        return nullptr;
    };

    for (const FramePtr& oldFrame : undone.replacedFrames()) {
        const Key& key = oldFrame->key;
        // Say the key held X, this batch put A and a newer one B: the index keeps B and no event
        // is raised, while the newer record now restores X instead of A.
        if (KeyTransaction* newer = newerHolding(key)) {
            newer->setReplaced(oldFrame);  // its undo restores this one
            newer->recordDead(oldFrame);   // and its commit buries it
        } else {
            m_index.insert(oldFrame);
            raise(key, oldFrame);
            restored.push_back(oldFrame);
        }
    }

    for (const FramePtr& addedFrame : undone.addedOnlyFrames()) {
        const Key& key = addedFrame->key;
        // The key was absent before this batch, so undoing the newer one has to remove it.
        if (KeyTransaction* newer = newerHolding(key)) {
            // The frame the newer batch replaced never reached the disk.
            newer->eraseReplaced(key);
            continue;
        }
        m_index.remove(key);
        raise(key, Frame::tombstone(key));
    }
    return restored;
}

std::vector<FramePtr> Keystore::pendingDead() const {
    std::vector<FramePtr> dead;
    for (const KeyTransaction& transaction : m_transactions) {
        const std::vector<FramePtr>& frames = transaction.dead();
        dead.insert(dead.end(), frames.begin(), frames.end());
    }
    return dead;
}

std::int64_t Keystore::autoIncrement() {
    return ++m_autoIncrement;
}

std::vector<Key> Keystore::getKeys() const {
    std::vector<Key> keys;
    keys.reserve(m_index.length());
    for (const FramePtr& frame : m_index) {
        keys.push_back(frame->key);
    }
    return keys;
}

std::vector<Value> Keystore::getValues() const {
    std::vector<Value> values;
    values.reserve(m_index.length());
    for (const FramePtr& frame : m_index) {
        values.push_back(frame->value.decoded());
    }
    return values;
}

ScratchVector<FramePtr> Keystore::frames() const {
    // One walk of the index: the range constructor would walk it twice
    // (counting, then copying), a cache miss per node each time.
    ScratchVector<FramePtr> frames;
    frames.reserve(m_index.length());
    constexpr int kAhead = 8;
    auto ahead = m_index.begin();
    // This iterator runs eight slots ahead: while frame 0 is copied, frame 8 is prefetched. With
    // eight frames or fewer it is already at the end, and only this loop prefetches.
    for (int i = 0; i < kAhead && ahead != m_index.end(); ++i, ++ahead) {
        prefetchFrameCount(*ahead);
    }
    for (const FramePtr& frame : m_index) {
        if (ahead != m_index.end()) {
            prefetchFrameCount(*ahead);
            ++ahead;
        }
        frames.push_back(frame);
    }
    return frames;
}

std::size_t Keystore::clear() {
    // The copy keeps the frames alive after the index drops them, since their objects and keys are
    // still needed.
    const ScratchVector<FramePtr> all = frames();
    m_index.clear();
    for (const FramePtr& frame : all) {
        if (QuorvObject* object = objectOf(frame)) {
            object->unbind();
        }
    }
    // A second loop, so that no event goes out while some of the objects are still bound.
    for (const FramePtr& frame : all) {
        raise(frame->key, Frame::tombstone(frame->key));
    }
    m_deletedEntries = 0;
    m_deadAtLoad.clear();
    // The next autoIncrement() returns 0.
    m_autoIncrement = -1;
    return all.size();
}

Subscription Keystore::watch(ChangeNotifier::Listener listener) {
    return m_notifier.subscribe(std::move(listener));
}

void Keystore::raise(const Key& key, const FramePtr& frame) {
    // Tested before the event is built, because building it decodes the value.
    if (!m_notifier.listening()) {
        return;  // dropped anyway: no copy of the value for nobody
    }
    m_notifier.notify(
        BoxEvent{key, frame->deleted ? Value() : frame->value.decoded(), frame->deleted});
}

}  // namespace quorv
