/*
 * Exercises boxes through the store, on files in a folder: names, closing, reopening, keys,
 * events, compaction, encryption, stored objects and removal from disk. Tests write through a box
 * and then look at its values, its count of dead entries or the size of its file; reopenStore()
 * shows what the file alone carries. A reopened store has no adapters, so they have to be
 * registered again before records can be read. Listeners hear of changes when processEvents()
 * runs, so it has to come before events are counted.
 */
#include <gtest/gtest.h>


#include "quorv/box_listenable.h"
#include "quorv/quorv_aes_cipher.h"
#include "quorv/quorv_error.h"
#include "store_fixture.h"
#include "test_records.h"

namespace quorv {
namespace {


using test::Note;

class BoxTest : public test::StoreTest {
protected:
    BoxTest() { store->registerAdapter(std::make_shared<test::NoteAdapter>()); }

    // Gives the message, or an empty string if nothing was thrown, so comparing it with an
    // expected text also fails when the operation succeeds. Exceptions other than QuorvError pass
    // through.
    std::string errorOf(const std::function<void()>& operation) {
        try {
            operation();
        } catch (const QuorvError& error) {
            return error.message();
        }
        return "";
    }
};

TEST_F(BoxTest, NamesAreLowerCasedAndNameTheFiles) {
    auto settings = store->openBox("Settings");
    EXPECT_EQ(store->box("settings"), settings);
    // Opening a name that is already open returns the same box, whatever the case of its letters.
    EXPECT_EQ(store->openBox("SETTINGS"), settings);
    EXPECT_TRUE(store->isBoxOpen("sEttings"));
    EXPECT_TRUE(std::filesystem::exists(file("settings.quorv")));
}

TEST_F(BoxTest, LookupErrors) {
    EXPECT_EQ(errorOf([&] { store->box("never"); }),
              "Box not found. Did you forget to call Quorv.openBox()?");
    store->openBox<Note>("journal");
    // A box is found only under the type it was opened with; the message names that type, not the
    // one asked for.
    EXPECT_EQ(errorOf([&] { store->box("journal"); }),
              "The box \"journal\" is already open and of type Box<Note>.");
    store->openBox("cache");
    EXPECT_EQ(errorOf([&] { store->box<Note>("cache"); }),
              "The box \"cache\" is already open and of type Box<Value>.");
}

TEST_F(BoxTest, BoxNamesCannotLeaveTheHomeFolder) {
    for (const std::string& name :
         std::vector<std::string>{"../escape", "a/b", "a\\b", "..", "", std::string("a\0b", 3)}) {
        // rfind from position 0 can match just at the start, so this is a prefix test. The last
        // name is built with an explicit length, since a plain literal would end at its NUL.
        EXPECT_EQ(errorOf([&] { store->openBox(name); }).rfind("Invalid box name", 0), 0u) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path() / "escape.quorv"));
}

TEST_F(BoxTest, AStoreWithoutAFolderOpensNothing) {
    // init() was not called on this store, so it has no folder to put the file in.
    Quorv bare;
    EXPECT_EQ(errorOf([&] { bare.openBox("x"); }),
              "You need to initialize Quorv or provide a path to store the box.");
}

TEST_F(BoxTest, AClosedBoxRefusesEveryOperationButClose) {
    auto box = store->openBox("b");
    box->put("k", 1);
    box->close();
    EXPECT_FALSE(store->isBoxOpen("b"));
    EXPECT_TRUE(std::filesystem::exists(file("b.quorv")));
    for (const auto& operation : std::vector<std::function<void()>>{
             [&] { box->put("k", 2); }, [&] { box->get("k"); }, [&] { box->keys(); },
             [&] { box->add(1); }, [&] { box->clear(); }, [&] { box->compact(); },
             [&] { box->deleteKey("k"); }}) {
        EXPECT_EQ(errorOf(operation), "Box has already been closed.");
    }
    // Closing a second time is allowed and does nothing that throws.
    EXPECT_NO_THROW(box->close());
    // Opening the name again makes a new box from the file.
    auto again = store->openBox("b");
    // The old box is still held, so the new one cannot have landed at the same address by chance.
    EXPECT_NE(again, box);
    EXPECT_EQ(again->get("k"), Value(1));
}

TEST_F(BoxTest, ValuesSurviveAReopenInKeyOrder) {
    auto box = store->openBox("b");
    box->putAll({{"b", Value::map({{"id", "b"}, {"n", 2.5}})}, {10, true}, {2, nullptr}});
    box->deleteKey(2);
    reopenStore();
    store->registerAdapter(std::make_shared<test::NoteAdapter>());
    box = store->openBox("b");
    // Integer keys come before string keys, whatever the order of writing: 10 stands before "b",
    // and the deleted 2 is gone.
    EXPECT_EQ(box->keys(), (std::vector<Key>{10, "b"}));
    EXPECT_EQ(box->values().toVector(),
              (std::vector<Value>{true, Value::map({{"id", "b"}, {"n", 2.5}})}));
    EXPECT_EQ(box->get("absent", "fallback"), Value("fallback"));
}

TEST_F(BoxTest, AddCountsUpFromZeroAndRemembersDeletedKeysUntilCompaction) {
    auto box = store->openBox("journal");
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(box->add(i), i);
    }
    std::vector<Key> all = box->keys();
    box->deleteAll(all);
    reopenStore();
    box = store->openBox("journal");
    // The file still holds frames for the keys 0 to 9, so counting goes on at 10. Ten deletions
    // are too few to set off a compaction by themselves.
    EXPECT_EQ(box->add("x"), 10) << "put frames of deleted keys still count";
    box->deleteKey(10);
    // Rewrites the file without the dead frames. With them goes the last trace of the old keys, so
    // after the next opening add starts at 0 again.
    box->compact();
    reopenStore();
    box = store->openBox("journal");
    EXPECT_EQ(box->add("y"), 0);
}

TEST_F(BoxTest, ClearEmptiesTheFileAndRestartsTheKeys) {
    auto box = store->openBox("b");
    for (int i = 0; i < 5; ++i) {
        box->add(i);
    }
    // The return value is the number of entries removed.
    EXPECT_EQ(box->clear(), 5u);
    EXPECT_EQ(sizeOf("b.quorv"), 0u);
    EXPECT_EQ(box->add("again"), 0);
}

TEST_F(BoxTest, InvalidKeysAreRefusedBeforeAnythingChanges) {
    auto box = store->openBox("b");
    box->put("keep", 1);
    const auto size = sizeOf("b.quorv");
    int events = 0;
    Subscription watching = box->watch([&](const BoxEvent&) { ++events; });
    // One bad key refuses the whole batch, even though the good entry comes first.
    EXPECT_THROW(box->putAll({{"fine", 1}, {-1, 2}}), QuorvError);
    EXPECT_THROW(box->put(std::string(256, 'k'), 1), QuorvError);
    // 2^32 = 4294967296 is one more than an unsigned 32-bit number can hold.
    EXPECT_THROW(box->put(Key(std::int64_t{1} << 32), 1), QuorvError);
    store->processEvents();
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(box->containsKey("fine"));
    EXPECT_EQ(sizeOf("b.quorv"), size);
}

TEST_F(BoxTest, AValueWithoutAnEncodingChangesNothing) {
    // No adapter is registered for this type, so encoding fails at the second entry. The first
    // must by then have reached neither the box, the file nor the listeners.
    class Stranger : public Record {};
    auto box = store->openBox("b");
    int events = 0;
    Subscription watching = box->watch([&](const BoxEvent&) { ++events; });
    EXPECT_THROW(box->putAll({{"a", 1}, {"b", std::make_shared<Stranger>()}}), QuorvError);
    store->processEvents();
    EXPECT_EQ(events, 0);
    EXPECT_EQ(box->length(), 0u);
    EXPECT_EQ(sizeOf("b.quorv"), 0u);
}

TEST_F(BoxTest, ListenersHearEachChangedKeyAfterTheCallReturns) {
    auto box = store->openBox("b");
    auto listenable = box->listenable();
    int calls = 0;
    // Called once for each changed key and not once per call: the single putAll of three entries
    // gives three calls. They wait for processEvents(), so the count is still 0 right after the
    // write.
    const auto id = listenable->addListener([&] { ++calls; });
    box->putAll({{"a", 1}, {"b", 2}, {"c", 3}});
    EXPECT_EQ(calls, 0);
    store->processEvents();
    EXPECT_EQ(calls, 3);

    listenable->removeListener(id);
    EXPECT_FALSE(listenable->hasListeners());
    box->put("d", 4);
    store->processEvents();
    EXPECT_EQ(calls, 3);
}

TEST_F(BoxTest, DeletingAbsentKeysWritesNothing) {
    auto box = store->openBox("b");
    box->put("present", 1);
    const auto size = sizeOf("b.quorv");
    // No frame is written for a key the box does not hold, so neither the file nor the count of
    // dead entries grows.
    box->deleteAll({"x", "y"});
    EXPECT_EQ(sizeOf("b.quorv"), size);
    EXPECT_EQ(box->keystore().deletedEntries(), 0u);
}

struct CompactionCase {
    const char* name;
    int liveKeys;
    int replacements;
    bool compacts;
};

class CompactionRule : public BoxTest, public testing::WithParamInterface<CompactionCase> {};

TEST_P(CompactionRule, CompactsAfterTheWriteThatCrossesTheThreshold) {
    auto box = store->openBox("b");
    std::vector<std::pair<Key, Value>> entries;
    for (int i = 0; i < GetParam().liveKeys; ++i) {
        entries.emplace_back(i, i);
    }
    box->putAll(entries);
    for (int i = 0; i < GetParam().replacements; ++i) {
        box->put(i, -i);
    }
    // Each case overwrites at least one key, so a count of zero dead entries means that a
    // compaction has run.
    const bool compacted = box->keystore().deletedEntries() == 0;
    EXPECT_EQ(compacted, GetParam().compacts);
    // Whether or not the file was replaced, the next write has to start exactly at its end.
    EXPECT_EQ(box->backend().writeOffset(), sizeOf("b.quorv"));
}

// The two ratio cases have the same 61 dead frames. Against 400 live keys that is 15.25 percent
// and compacts, against 407 it is 14.99 percent and does not, so the limit lies between the two.
INSTANTIATE_TEST_SUITE_P(Cases, CompactionRule,
                         testing::Values(CompactionCase{"ratio_above", 400, 61, true},
                                         CompactionCase{"ratio_below", 407, 61, false},
                                         CompactionCase{"sixty_never", 10, 60, false}),
                         [](const auto& testInfo) { return testInfo.param.name; });

TEST_F(BoxTest, DeletingKeysOneByOneCompactsRightAfterThe61st) {
    auto box = store->openBox("b");
    for (int i = 0; i < 70; ++i) {
        box->put(i, i);
    }
    for (int i = 0; i < 60; ++i) {
        box->deleteKey(i);
    }
    // Sixty dead entries are left alone even against 10 live ones, so the ratio does not decide by
    // itself; the count has to go past 60 as well.
    EXPECT_EQ(box->keystore().deletedEntries(), 60u);
    box->deleteKey(60);  // 61 dead against 9 live
    EXPECT_EQ(box->keystore().deletedEntries(), 0u);
    EXPECT_EQ(box->length(), 9u);
}

TEST_F(BoxTest, AnEncryptedBoxReopensWithItsKeyAndIsEmptiedUnderAnother) {
    const auto key = Quorv::generateSecureKey();
    ASSERT_EQ(key.size(), 32u);
    BoxOptions options;
    options.encryptionCipher = std::make_shared<QuorvAesCipher>(key);
    store->openBox("secret", options)->put("k", "value");
    reopenStore();
    EXPECT_EQ(store->openBox("secret", options)->get("k"), Value("value"));
    // No message on the console means that the right key opened the box without any recovery.
    EXPECT_TRUE(console.empty());

    reopenStore();
    // Opening with another key raises no error. The frames do not check under it, are taken for
    // damage and cut off, so the stored data is gone afterwards.
    options.encryptionCipher = std::make_shared<QuorvAesCipher>(Quorv::generateSecureKey());
    EXPECT_EQ(store->openBox("secret", options)->length(), 0u);
    EXPECT_EQ(console, std::vector<std::string>{"Recovering corrupted box."});
    EXPECT_EQ(sizeOf("secret.quorv"), 0u);
}

TEST_F(BoxTest, AStoredObjectKnowsItsBoxAndCanDeleteItself) {
    auto journal = store->openBox<Note>("journal");
    auto note = std::make_shared<Note>("send me");
    EXPECT_EQ(errorOf([&] { note->deleteFromBox(); }), "This object is currently not in a box.");
    const auto key = journal.add(note);
    EXPECT_EQ(note->key(), Key(key));
    // Adding sets the object's box and key; a separate lookup by that key has to lead to the same
    // box.
    EXPECT_EQ(note->box(), store->box<Note>("journal").get(key)->box());

    auto other = store->openBox<Note>("other");
    // An object remembers a single box, so a second one refuses it for as long as it is stored in
    // the first.
    EXPECT_EQ(errorOf([&] { other.put("x", note); }),
              "The same instance of an QuorvObject cannot be stored in two different boxes.");
    note->deleteFromBox();
    EXPECT_EQ(journal.length(), 0u);
    EXPECT_FALSE(note->isInBox());
}

TEST_F(BoxTest, ATypedBoxHandsOutItsRecordsAfterAReopen) {
    auto journal = store->openBox<Note>("journal");
    journal.add(std::make_shared<Note>("first", 1));
    journal.add(std::make_shared<Note>("second", 2));
    reopenStore();
    store->registerAdapter(std::make_shared<test::NoteAdapter>());
    journal = store->openBox<Note>("journal");
    const auto notes = journal.values();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0]->text, "first");
    // The key is set on the records while they are read back, so they can still delete themselves
    // after a reopen.
    EXPECT_EQ(notes[1]->key(), Key(1));
    // An absent key in a typed box gives a null pointer, not an exception.
    EXPECT_EQ(journal.get(7), nullptr);
}

TEST_F(BoxTest, ABoxOfUnregisteredRecordsDoesNotOpen) {
    store->openBox<Note>("journal").add(std::make_shared<Note>("n"));
    reopenStore();  // no adapter this time
    // An unknown type is an error and not damage: unlike with a wrong encryption key, nothing may
    // be cut from the file, and the entry is there once the adapter is registered.
    EXPECT_EQ(errorOf([&] { store->openBox<Note>("journal"); }),
              "Cannot read, unknown typeId: 33. Did you forget to register an adapter?");
    EXPECT_FALSE(store->isBoxOpen("journal"));
    store->registerAdapter(std::make_shared<test::NoteAdapter>());
    // Opening again also shows that the half-made box let go of its lock.
    EXPECT_EQ(store->openBox<Note>("journal").length(), 1u) << "the file was left unchanged";
}

TEST_F(BoxTest, DeleteBoxFromDiskRemovesTheFilesOpenOrNot) {
    store->openBox("open")->put("k", 1);
    auto closed = store->openBox("closed");
    closed->put("k", 1);
    closed->close();

    // An open box is closed as part of the removal, and its lock file goes along with the data. A
    // name without files is accepted silently.
    store->deleteBoxFromDisk("open");
    store->deleteBoxFromDisk("closed");
    store->deleteBoxFromDisk("never-existed");
    EXPECT_FALSE(store->isBoxOpen("open"));
    for (const char* name : {"open.quorv", "open.lock", "closed.quorv", "closed.lock"}) {
        EXPECT_FALSE(std::filesystem::exists(file(name))) << name;
    }
    // The name can be used again at once and starts empty.
    EXPECT_EQ(store->openBox("open")->length(), 0u);
}

TEST_F(BoxTest, DeleteFromDiskTakesEveryOpenBoxAndLeavesTheRest) {
    store->openBox("a")->put("k", 1);
    store->openBox("b")->put("k", 1);
    auto closed = store->openBox("c");
    closed->put("k", 1);
    closed->close();
    // Goes by the boxes that are open, not by the files in the folder, so the closed box c keeps
    // its data.
    store->deleteFromDisk();
    EXPECT_FALSE(std::filesystem::exists(file("a.quorv")));
    EXPECT_FALSE(std::filesystem::exists(file("b.quorv")));
    EXPECT_TRUE(std::filesystem::exists(file("c.quorv")));
}

}  // namespace
}  // namespace quorv
