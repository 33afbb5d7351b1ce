/*
 * Checks how a Keystore carries batches from their beginning to a commit or an undo, and what its
 * listeners hear of it. A batch shows in reads as soon as it begins and then waits;
 * commitTransaction and cancelTransaction both act on the oldest waiting batch, so undoing one
 * must leave newer ones correct. Events go through a queue and reach the listener when the test
 * drains it. Further tests cover the count of dead frames, automatic keys and the binding of
 * stored objects to a single key.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "event_queue.h"
#include "quorv/keystore.h"
#include "quorv/quorv_error.h"
#include "test_records.h"

namespace quorv {
namespace {

using test::Note;

// Gives each test an empty keystore with one listener that records into seen. Tests put starting
// data in with load, begin batches with beginPuts and collect events with delivered.
class KeystoreTest : public testing::Test {
protected:
    KeystoreTest() {
        subscription = keystore.watch([this](const BoxEvent& event) { seen.push_back(event); });
    }

    // Begins a batch of puts, as a box does before its write.
    void beginPuts(std::initializer_list<std::pair<Key, Value>> entries) {
        std::vector<FramePtr> frames;
        for (const auto& [key, value] : entries) {
            frames.push_back(Frame::put(key, value));
        }
        // A put changes the keystore whatever was there before, so such a batch is queued and
        // beginTransaction returns true.
        ASSERT_TRUE(keystore.beginTransaction(frames));
    }
    // Puts a frame in outside of a batch, as data already on disk. It raises no event, so the
    // lists of events expected below start with the first batch.
    void load(const Key& key, const Value& value) {
        keystore.insert(Frame::put(key, value), false);
    }
    // The marker text keeps an absent key apart from one that holds a null.
    Value valueOf(const Key& key) const {
        const FramePtr frame = keystore.get(key);
        return frame ? frame->value : Value("<absent>");
    }
    // Runs the queued deliveries and empties seen, so each call returns just the events since the
    // one before.
    std::vector<BoxEvent> delivered() {
        events.drain();
        return std::exchange(seen, {});
    }

    // The declaration order matters: the keystore is built with the queue's dispatcher, so the
    // queue must come first. The subscription comes last and is therefore destroyed first, while
    // the keystore and the list its callback writes to still exist.
    test::EventQueue events;
    Keystore keystore{{}, events.dispatcher()};
    std::vector<BoxEvent> seen;
    Subscription subscription;
};

TEST_F(KeystoreTest, AFailedBatchIsUndoneWithAnEventForTheNewAndTheOldValue) {
    load("a", "x");
    beginPuts({{"a", "new"}});
    EXPECT_EQ(valueOf("a"), Value("new")) << "reads see a batch that has begun";
    keystore.cancelTransaction();
    EXPECT_EQ(valueOf("a"), Value("x"));
    // Listeners already have the new value on its way, so the undo sends the old one after it
    // instead of withdrawing the first event.
    EXPECT_EQ(delivered(), (std::vector<BoxEvent>{{"a", "new"}, {"a", "x"}}));
}

// When the second batch begins, the value it replaces is "first". The first batch then fails, so
// "first" never reached the disk and the second must fall back on x. The middle check shows that
// the first undo leaves the newer value in place.
TEST_F(KeystoreTest, UndoingAnOlderBatchHandsItsOldFrameToTheNewerOne) {
    load("a", "x");
    beginPuts({{"a", "first"}});
    beginPuts({{"a", "second"}});
    keystore.cancelTransaction();  // the first batch's write failed
    EXPECT_EQ(valueOf("a"), Value("second"));
    keystore.cancelTransaction();  // and then the second's
    EXPECT_EQ(valueOf("a"), Value("x"));
    EXPECT_EQ(keystore.pendingTransactions(), 0u);
}

TEST_F(KeystoreTest, ANewKeyReplacedByANewerPendingBatchGoesOnlyWhenBothFail) {
    beginPuts({{"n", "first"}});
    beginPuts({{"n", "second"}});
    keystore.cancelTransaction();
    EXPECT_EQ(valueOf("n"), Value("second"));
    keystore.cancelTransaction();
    EXPECT_FALSE(keystore.containsKey("n"));
    const auto raised = delivered();
    ASSERT_FALSE(raised.empty());
    // The key had no value before either batch, so the last thing a listener hears is its
    // deletion.
    EXPECT_EQ(raised.back(), (BoxEvent{"n", Value(), true}));
}

// The commit settles the first batch, so the undo that follows hits the second one and returns to
// "first", which is now on disk, and not to x.
TEST_F(KeystoreTest, ACommittedOlderBatchLeavesTheNewerOnesUndoIntact) {
    load("a", "x");
    beginPuts({{"a", "first"}});
    beginPuts({{"a", "second"}});
    keystore.commitTransaction();
    keystore.cancelTransaction();
    EXPECT_EQ(valueOf("a"), Value("first"));
}

// The second put replaces the first one's frame within the batch. Undoing must go past that frame,
// back to x.
TEST_F(KeystoreTest, UndoingTheSameKeyTwiceInOneBatchRestoresTheValueOnDisk) {
    load("a", "x");
    beginPuts({{"a", "1"}, {"a", "2"}});
    keystore.cancelTransaction();
    EXPECT_EQ(valueOf("a"), Value("x"));
}

// One operation of a batch: a value puts it, none deletes the key.
struct UndoOp {
    Key key;
    std::optional<Value> value;
};

struct UndoCase {
    const char* name;
    std::vector<std::pair<Key, Value>> stored;  // on disk before the batch
    std::vector<UndoOp> batch;
};

// Runs one undo for each case and compares the keystore, the frames handed back and the events
// with the state before the batch.
class UndoingABatch : public KeystoreTest, public testing::WithParamInterface<UndoCase> {
protected:
    std::vector<FramePtr> framesOf(const std::vector<UndoOp>& ops) {
        std::vector<FramePtr> frames;
        for (const UndoOp& op : ops) {
            frames.push_back(op.value ? Frame::put(op.key, *op.value) : Frame::tombstone(op.key));
        }
        return frames;
    }
    // Lists keys and decoded values in the order of frames(), so two snapshots compare equal only
    // if keys, values and order all agree.
    std::vector<std::pair<Key, Value>> contents() const {
        std::vector<std::pair<Key, Value>> all;
        for (const FramePtr& frame : keystore.frames()) {
            all.emplace_back(frame->key, frame->value.decoded());
        }
        return all;
    }
    // The last event per key, in key order.
    static std::map<Key, BoxEvent> lastEvents(const std::vector<BoxEvent>& events) {
        std::map<Key, BoxEvent> last;
        for (const BoxEvent& event : events) {
            // A later event replaces an earlier one for the same key, which leaves the state a
            // listener ends with.
            last.insert_or_assign(event.key, event);
        }
        return last;
    }
};

TEST_P(UndoingABatch, RestoresExactlyWhatWasStoredBefore) {
    const UndoCase& c = GetParam();
    for (const auto& [key, value] : c.stored) {
        load(key, value);
    }
    const auto before = contents();
    ASSERT_TRUE(keystore.beginTransaction(framesOf(c.batch)));
    // Drops the events of the batch itself, so that the ones checked at the end come from the undo
    // alone.
    delivered();

    const std::vector<FramePtr> restored = keystore.cancelTransaction();
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(keystore.pendingTransactions(), 0u);

    // Only frames that were stored before come back (they are what the
    // caller writes again), each once.
    std::vector<std::pair<Key, Value>> restoredEntries;
    for (const FramePtr& frame : restored) {
        restoredEntries.emplace_back(frame->key, frame->value.decoded());
    }
    // Works out what should come back: each stored entry the batch touched, once, in the order of
    // first touch. For Mixed that is a, b, 7, although 7 would come first in key order; n and 8
    // were not stored and stay out.
    std::vector<std::pair<Key, Value>> touchedStored;
    for (const UndoOp& op : c.batch) {
        for (const auto& entry : c.stored) {
            if (entry.first == op.key && std::find(touchedStored.begin(), touchedStored.end(),
                                                   entry) == touchedStored.end()) {
                touchedStored.push_back(entry);
            }
        }
    }
    EXPECT_EQ(restoredEntries, touchedStored);

    // Every key the batch touched ends on its value from before.
    for (const auto& [key, event] : lastEvents(delivered())) {
        const auto stored = std::find_if(c.stored.begin(), c.stored.end(),
                                         [&](const auto& entry) { return entry.first == key; });
        // A stored key has to end on its old value and a new one on a deletion.
        if (stored != c.stored.end()) {
            EXPECT_EQ(event, (BoxEvent{key, stored->second})) << key.toString();
        } else {
            EXPECT_TRUE(event.deleted) << key.toString();
        }
    }
}

// An empty {} as the value in a batch is a deletion. The cases vary whether the key was stored and
// how often the batch touches it, because the frame replaced last may belong to the batch itself
// and must not be restored.
INSTANTIATE_TEST_SUITE_P(
    Batches, UndoingABatch,
    testing::Values(
        UndoCase{"StoredKeyPutTwice", {{"a", "x"}}, {{"a", Value("1")}, {"a", Value("2")}}},
        UndoCase{"NewKeyPutTwice", {}, {{"n", Value("1")}, {"n", Value("2")}}},
        UndoCase{"StoredKeyPutThenDeleted", {{"a", "x"}}, {{"a", Value("1")}, {"a", {}}}},
        UndoCase{"NewKeyPutThenDeleted", {}, {{"n", Value("1")}, {"n", {}}}},
        UndoCase{"StoredKeyDeletedThenPut", {{"a", "x"}}, {{"a", {}}, {"a", Value("1")}}},
        UndoCase{
            "NewKeyPutDeletedAndPutAgain", {}, {{"n", Value("1")}, {"n", {}}, {"n", Value("2")}}},
        UndoCase{"StoredKeyReplaced", {{"a", "x"}, {"b", "y"}}, {{"b", Value("1")}}},
        UndoCase{"Mixed",
                 {{"a", "x"}, {"b", "y"}, {7, "z"}},
                 {{"a", Value("1")},
                  {"n", Value("1")},
                  {"b", {}},
                  {"n", Value("2")},
                  {"a", {}},
                  {"b", Value("3")},
                  {8, Value("new")},
                  {7, Value("2")}}}),
    [](const testing::TestParamInfo<UndoCase>& tested) { return std::string(tested.param.name); });

// A new key put twice by the older batch and again by a newer one: undoing
// both must not bring back a frame of the older batch.
TEST_F(KeystoreTest, UndoingABatchThatPutANewKeyTwiceHandsNoFrameToTheNewerOne) {
    beginPuts({{"n", "1"}, {"n", "2"}});
    beginPuts({{"n", "3"}});
    // Nothing was stored under n, so neither undo has a frame for the caller to write again.
    EXPECT_TRUE(keystore.cancelTransaction().empty());
    EXPECT_EQ(valueOf("n"), Value("3"));
    EXPECT_TRUE(keystore.cancelTransaction().empty());
    EXPECT_FALSE(keystore.containsKey("n"));
    EXPECT_EQ(keystore.pendingTransactions(), 0u);
}

// Each load after the first makes the frame before it dead, so three loads count 2, and a
// tombstone for an absent key adds nothing. Replacing a makes it 3 and deleting a makes it 4.
TEST_F(KeystoreTest, DeletedEntriesCountEveryFrameMadeDead) {
    load("a", 1);
    load("a", 2);
    load("a", 3);
    keystore.insert(Frame::tombstone("absent"), false);
    EXPECT_EQ(keystore.length(), 1u);
    EXPECT_EQ(keystore.deletedEntries(), 2u);

    beginPuts({{"new", 1}});
    EXPECT_EQ(keystore.deletedEntries(), 2u) << "a new key makes nothing dead";
    beginPuts({{"a", 4}});
    EXPECT_EQ(keystore.deletedEntries(), 3u);
    ASSERT_TRUE(keystore.beginTransaction({Frame::tombstone("a")}));
    EXPECT_EQ(keystore.deletedEntries(), 4u);
    // The oldest waiting batch is the one that put "new", so this undo removes that key.
    keystore.cancelTransaction();
    EXPECT_EQ(keystore.deletedEntries(), 4u) << "undo does not lower the count";
}

// A false result means that no batch waits for this call, so the caller has nothing to commit or
// cancel for it; doing so would act on some other batch.
TEST_F(KeystoreTest, ABatchThatChangesNothingQueuesNothing) {
    EXPECT_FALSE(keystore.beginTransaction({Frame::tombstone("absent")}));
    EXPECT_EQ(keystore.pendingTransactions(), 0u);
    EXPECT_TRUE(delivered().empty());
}

// Numbers handed out count as used even if nothing is put under them. After 100 comes 101, and
// then 102, though 50 was put and 100 was deleted in between. A clear starts again from 0.
TEST_F(KeystoreTest, AutoIncrementFollowsTheHighestIntegerKeyEverPut) {
    EXPECT_EQ(keystore.autoIncrement(), 0);
    EXPECT_EQ(keystore.autoIncrement(), 1);
    load(100, "x");
    EXPECT_EQ(keystore.autoIncrement(), 101);
    load(50, "lower keys do not lower it");
    keystore.insert(Frame::tombstone(100), false);
    EXPECT_EQ(keystore.autoIncrement(), 102);
    keystore.clear();
    EXPECT_EQ(keystore.autoIncrement(), 0);
}

// Keys go in as b, 3, a, n, and the events must come as 3, a, b, n, integers first. Clearing also
// has to unbind the stored object, or it could not be put under another key later.
TEST_F(KeystoreTest, ClearRemovesEveryKeyWithAnEventEachInKeyOrder) {
    load("b", 1);
    load(3, 1);
    load("a", 1);
    auto note = std::make_shared<Note>("bound");
    load("n", note);
    ASSERT_TRUE(note->isInBox());
    EXPECT_EQ(keystore.clear(), 4u);
    EXPECT_FALSE(note->isInBox());
    EXPECT_EQ(keystore.length(), 0u);
    EXPECT_EQ(keystore.deletedEntries(), 0u);
    EXPECT_EQ(
        delivered(),
        (std::vector<BoxEvent>{
            {3, Value(), true}, {"a", Value(), true}, {"b", Value(), true}, {"n", Value(), true}}));
}

TEST_F(KeystoreTest, EventsArriveAfterTheOperationInOrderAndOnlyToEarlierListeners) {
    beginPuts({{"a", 1}, {"b", 2}});
    EXPECT_TRUE(seen.empty()) << "nothing is delivered during the operation";
    std::vector<BoxEvent> late;
    // This listener joins after the batch has begun but before its events are delivered. What
    // counts is who was listening when an event was raised.
    Subscription lateSubscription =
        keystore.watch([&late](const BoxEvent& event) { late.push_back(event); });
    EXPECT_EQ(delivered(), (std::vector<BoxEvent>{{"a", 1}, {"b", 2}}));
    EXPECT_TRUE(late.empty());

    ASSERT_TRUE(keystore.beginTransaction({Frame::tombstone("a")}));
    // Here the order is reversed: the event is queued while the listener is still subscribed, and
    // cancelling before the delivery is enough to keep it away.
    lateSubscription.cancel();
    EXPECT_EQ(delivered(), (std::vector<BoxEvent>{{"a", Value(), true}}));
    EXPECT_TRUE(late.empty()) << "a cancelled listener gets no queued event";
}

TEST_F(KeystoreTest, ABoundObjectMovesToANewKeyOnlyAfterLeavingItsOldOne) {
    auto note = std::make_shared<Note>("n");
    beginPuts({{"k1", note}});
    EXPECT_EQ(note->key(), Key("k1"));
    // EXPECT_THROW cannot look at the message, which must name both keys, so the exception is
    // caught by hand.
    try {
        beginPuts({{"k2", note}});
        FAIL() << "stored under two keys";
    } catch (const QuorvError& error) {
        EXPECT_EQ(error.message(),
                  "The same instance of an QuorvObject cannot be stored with two different keys "
                  "(\"k1\" and \"k2\").");
    }
    EXPECT_FALSE(keystore.containsKey("k2"));

    // Replacing its key unbinds it; then it may go elsewhere.
    beginPuts({{"k1", "other"}});
    EXPECT_FALSE(note->isInBox());
    beginPuts({{"k2", note}});
    EXPECT_EQ(note->key(), Key("k2"));
}

TEST_F(KeystoreTest, AnObjectCheckFailingLateInABatchLeavesTheIndexUntouched) {
    auto note = std::make_shared<Note>("n");
    // The second and third frames hold the same object under different keys. The failure shows up
    // at the third, so the frames ahead of it must leave no entry, no binding and no event behind.
    std::vector<FramePtr> batch{Frame::put("first", 1), Frame::put("x", note),
                                Frame::put("y", note)};
    EXPECT_THROW(keystore.beginTransaction(batch), QuorvError);
    EXPECT_EQ(keystore.length(), 0u);
    EXPECT_FALSE(note->isInBox());
    EXPECT_TRUE(delivered().empty());
}

TEST_F(KeystoreTest, DeletingAnObjectsKeyInTheSameBatchFreesItForAnother) {
    auto note = std::make_shared<Note>("n");
    beginPuts({{"old", note}});
    // The tombstone stands before the put, so the object has left its old key by the time the new
    // one is checked.
    ASSERT_TRUE(keystore.beginTransaction({Frame::tombstone("old"), Frame::put("new", note)}));
    EXPECT_EQ(note->key(), Key("new"));
}

TEST_F(KeystoreTest, StoringTheSameObjectAgainUnderItsKeyKeepsItBound) {
    auto note = std::make_shared<Note>("n");
    beginPuts({{"k", note}});
    // The old and the new frame hold the same object, so letting go of the old frame must not
    // leave the object unbound. The old frame still counts as dead.
    beginPuts({{"k", note}});
    EXPECT_EQ(note->key(), Key("k"));
    EXPECT_EQ(keystore.deletedEntries(), 1u);
}

}  // namespace
}  // namespace quorv
