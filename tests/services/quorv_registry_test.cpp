/*
 * Checks how box files are named, opened, encrypted, carried over from older layouts and deleted.
 * The tests drive the fixture's boxes object over files in a temporary folder, with the box key
 * kept in a secure store that can be made unreachable. Blocks that open their own quorv::Quorv on
 * that folder leave files as another run would have; the block ends before the registry opens them
 * through restart, makeRegistry or an ensure call. Pruning, clearing and sign-out share one rule:
 * unsent commands stay in their journal or move to an errors box before files go, and the key
 * stays as long as such entries need it.
 */
#include "util/boxes/quorv_registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "models/core/local_command_adapter.h"
#include "quorv/crc32.h"
#include "quorv/quorv_aes_cipher.h"
#include "services/core/quorv_settings_box.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/boxes/box_catalog.h"
#include "util/boxes/box_file_probe.h"
#include "util/boxes/box_key_source.h"
#include "util/boxes/box_names.h"
#include "util/boxes/box_opener.h"
#include "util/boxes/quorv_json.h"

namespace {

using BoxRegistry = OfflineFixture;

// Looks at the bytes on disk and not at how the open box was set up, so it would also notice a box
// that was opened with a key but written without it.
bool registryFileIsPlain(const QTemporaryDir& folder, const QString& box) {
    return BoxFileProbe::holdsPlainFrames(folder.path().toStdString(), BoxNames::fileStem(box));
}

// A frame that checks under the key but holds a value no reader knows.
QByteArray registryForgedFrame(const std::vector<uint8_t>& key) {
    quorv::QuorvAesCipher cipher{std::span<const uint8_t>(key)};
    const std::vector<uint8_t> plain{13};
    // maxEncryptedSize is an upper bound; the buffer is then cut to the length that encrypt
    // reports.
    std::vector<uint8_t> sealed(cipher.maxEncryptedSize(plain.size()));
    sealed.resize(cipher.encrypt(plain, sealed.data()));
    // The four zeros keep room for the frame's length, which is known only at the end. The 3 is
    // the number of letters in the key "bad" that follows.
    std::vector<uint8_t> frame{0, 0, 0, 0, 1, 3, 'b', 'a', 'd'};
    frame.insert(frame.end(), sealed.begin(), sealed.end());
    const auto putLittleEndian = [&frame](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            // Writes the lowest byte first: 0x1234 becomes 34 12 00 00.
            frame[at + size_t(i)] = uint8_t(value >> (8 * i));
        }
    };
    // Room for the checksum is added before the length is written, so the length counts the whole
    // frame, itself and the checksum included.
    frame.resize(frame.size() + 4);
    putLittleEndian(0, uint32_t(frame.size()));
    // The checksum covers everything but its own four bytes, so the length must already be in
    // place. It starts from the key's checksum, which ties the frame to this key.
    const uint32_t crc = quorv::Crc32::compute(
        std::span<const uint8_t>(frame.data(), frame.size() - 4), cipher.keyCrc());
    putLittleEndian(frame.size() - 4, crc);
    return QByteArray(reinterpret_cast<const char*>(frame.data()), qsizetype(frame.size()));
}

bool registryFileExists(const QTemporaryDir& folder, const QString& box) {
    return BoxFileProbe::exists(folder.path().toStdString(), BoxNames::fileStem(box));
}

// Before a session exists both names stay bare. Afterwards the session's id is added, in lower
// case (B7 gives __b_b7), and an id passed in takes precedence over it. errorsBoxNameFor swaps the
// base name and keeps the suffix, so a journal and its errors box always share one scope.
TEST_F(BoxRegistry, ScopesNamesByTheGivenIdElseTheSessionsElseNotAtAll) {
    EXPECT_EQ(boxes->businessScopedName("assets"), "assets");
    EXPECT_EQ(boxes->userScopedName("sync_journal"), "sync_journal");
    session.businessId = "B7";
    scope.userId = "u1";
    EXPECT_EQ(boxes->businessScopedName("assets"), "assets__b_b7");
    EXPECT_EQ(boxes->businessScopedName("assets", QString("b9")), "assets__b_b9");
    EXPECT_EQ(boxes->userScopedName("sync_journal"), "sync_journal__u_u1");
    EXPECT_EQ(QuorvRegistry::errorsBoxNameFor(boxes->userScopedName("sync_journal")),
              "sync_errors__u_u1");
}

// An id that may not become part of a file name, with the name under which its test is listed.
struct UnsafeId {
    const char* name;
    QString id;
};

class UnsafeBoxIds : public BoxRegistry, public ::testing::WithParamInterface<UnsafeId> {};

// The entry points differ. Scoping a name and opening a user's boxes throw, while opening a list
// of businesses passes over the bad id, so that one bad id does not stop the others. The last
// check makes sure that no business file came into being.
TEST_P(UnsafeBoxIds, AreRefusedAsPartsOfBoxNames) {
    const QString id = GetParam().id;
    EXPECT_THROW(boxes->businessScopedName("assets", id), UnsafeBoxIdError);
    EXPECT_THROW(runCoroutine(boxes->ensureUserScopedBoxesOpen(id)), UnsafeBoxIdError);
    runCoroutine(boxes->ensureBusinessBoxesOpen({id}));  // skipped, not opened
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).filter("__b_").size(), 0);
}

// The NUL case is put together from pieces because a plain literal "a\0b" would end at the NUL and
// arrive as the harmless id "a".
INSTANTIATE_TEST_SUITE_P(QuorvRegistry, UnsafeBoxIds,
                         ::testing::Values(UnsafeId{"ParentFolder", "../x"},
                                           UnsafeId{"Slash", "a/b"}, UnsafeId{"Backslash", "a\\b"},
                                           UnsafeId{"Dot", "."}, UnsafeId{"Space", "a b"},
                                           UnsafeId{"Empty", ""},
                                           UnsafeId{"NonAscii", u"işletme"_qs},
                                           UnsafeId{"TooLong", QString(65, 'a')},
                                           UnsafeId{"NulCharacter", QString("a") + QChar(0) + "b"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(BoxRegistry, OpensEveryBoxOfTheUserAndOfEachBusiness) {
    signIn();
    for (const char* base :
         {"corporations", "businesses", "users", "sync_journal", "sync_errors"}) {
        EXPECT_TRUE(boxes->store().isBoxOpen(userBox(base).toStdString())) << base;
    }
    for (const QString& business : {QString("b1"), QString("b2")}) {
        for (const char* base : BoxCatalog::kBusinessPlainBoxes) {
            EXPECT_TRUE(boxes->store().isBoxOpen(businessBox(base, business).toStdString()));
        }
        for (const char* base : BoxCatalog::kBusinessEncryptedBoxes) {
            EXPECT_TRUE(boxes->store().isBoxOpen(businessBox(base, business).toStdString()));
        }
    }
    // The sum is 47 files for one business. It is written out by hand, so a box added to the
    // business lists in BoxCatalog also needs a change here.
    EXPECT_EQ(QDir(folder.path()).entryList({"*__b_b1.quorv"}, QDir::Files).size(), 23 + 22 + 2);
}

// Each box gets a record first, so that there is a frame for the probe to judge. The corporations
// box is the one that must be plain; it shows that the probe can answer true at all.
TEST_F(BoxRegistry, KeepsJournalsErrorsAndSensitiveRecordsEncrypted) {
    signIn();
    queue(userBox("sync_journal"), "User", LocalCommand::kCreate, "x",
          Json{{"password", "gizli-parola"}});
    boxes->store().box(userBox("sync_errors").toStdString())->put("x", "bir hata");
    boxes->store().box(userBox("users").toStdString())->put("x", "kişi");
    boxes->store().box(userBox("corporations").toStdString())->put("x", "şirket");
    for (const char* base : {"sync_journal", "sync_errors", "users"}) {
        EXPECT_FALSE(registryFileIsPlain(folder, userBox(base))) << base;
    }
    EXPECT_TRUE(registryFileIsPlain(folder, userBox("corporations")));
    // Searches the raw file for the password itself, which does not depend on the probe being
    // right.
    QFile journal(folder.filePath(userBox("sync_journal") + ".quorv"));
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    EXPECT_FALSE(journal.readAll().contains("gizli-parola"));
}

// 44 characters are the Base64 form of a 32-byte key: eleven groups of four. A 33-byte key has the
// same length, so it is decode that settles the matter. After the restart the write count is still
// 1, so the second start only read the key.
TEST_F(BoxRegistry, MakesTheBoxKeyOnceAndReadsItBackLater) {
    signIn();
    const QString key = secureStore.entries().value("quorv_financial_box_key");
    EXPECT_EQ(key.size(), 44);
    EXPECT_TRUE(BoxKeySource::decode(key));
    restart();
    EXPECT_EQ(secureStore.entries().value("quorv_financial_box_key"), key);
    EXPECT_EQ(secureStore.writeCount(), 1);
}

// Both calls are made before either result is waited for. Two writes would mean two keys, with one
// caller holding a key that the store no longer has; boxes written under that one could not be
// read at the next start.
TEST_F(BoxRegistry, TwoFirstNeedsOfTheKeyMakeOneKey) {
    BoxKeySource source(secureStore);
    auto first = source.key();
    auto second = source.key();
    EXPECT_EQ(runCoroutine(std::move(first)), runCoroutine(std::move(second)));
    EXPECT_EQ(secureStore.writeCount(), 1);
}

struct StoredKey {
    const char* name;
    QString text;
};

class UnusableBoxKeys : public BoxRegistry, public ::testing::WithParamInterface<StoredKey> {};

// The bad entry has to be in the store before signIn, because that is when the key is first
// needed. It is moved aside under a name ending in .unreadable-1, a new key takes its place, and
// the boxes open under the new one.
TEST_P(UnusableBoxKeys, CountAsNoKeyAndAreReplaced) {
    runCoroutine(secureStore.write("quorv_financial_box_key", GetParam().text));
    signIn();
    const QString replaced = secureStore.entries().value("quorv_financial_box_key");
    EXPECT_NE(replaced, GetParam().text);
    EXPECT_TRUE(BoxKeySource::decode(replaced));
    EXPECT_TRUE(boxes->store().isBoxOpen(userBox("users").toStdString()));
    // What stood there is kept, not overwritten (an empty entry holds nothing).
    EXPECT_EQ(secureStore.entries().value("quorv_financial_box_key.unreadable-1", "(none)"),
              GetParam().text.isEmpty() ? "(none)" : GetParam().text);
    EXPECT_EQ(
        runCoroutine(boxes->prepareSignOut()).contains("quorv_financial_box_key.unreadable-1"),
        !GetParam().text.isEmpty())
        << "kept at sign-out too";
}

// The 16-byte and 33-byte rows are properly encoded, so they are refused for their length alone;
// the NotBase64 row fails earlier, at decoding.
INSTANTIATE_TEST_SUITE_P(
    QuorvRegistry, UnusableBoxKeys,
    ::testing::Values(StoredKey{"SixteenBytes", BoxKeySource::encode(std::vector<uint8_t>(16, 7))},
                      StoredKey{"ThirtyThreeBytes",
                                BoxKeySource::encode(std::vector<uint8_t>(33, 7))},
                      StoredKey{"NotBase64", "bu bir anahtar değil"}, StoredKey{"Empty", ""}),
    [](const auto& param) { return std::string(param.param.name); });

// The user id is set by hand because signIn would already open the boxes. With the store out of
// reach the opening has to fail, since going on would mean writing the user's journal without a
// key.
TEST_F(BoxRegistry, WithoutASecureStoreNoBoxOfTheUserOpens) {
    secureStore.setReachable(false);
    scope.userId = "u1";
    EXPECT_THROW(runCoroutine(boxes->ensureUserScopedBoxesOpen("u1")), SecureStoreError);
}

TEST_F(BoxRegistry, ReplacesAnEncryptedBoxThatCannotBeReadWithAnEmptyOne) {
    signIn();
    const QString invoices = businessBox("invoices");
    boxes->store().box(invoices.toStdString())->put("i1", "fatura");
    // The box is closed first, so that the bytes added to its file are found at the next opening
    // and no open box is writing there meanwhile.
    boxes->store().box(invoices.toStdString())->close();
    QFile file(folder.filePath(invoices + ".quorv"));
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The frame carries a valid checksum under the real key, so it does not look like a torn end
    // of the file. It fails only when its value is read, after the checks on the frame have
    // passed.
    file.write(registryForgedFrame(
        *BoxKeySource::decode(secureStore.entries().value("quorv_financial_box_key"))));
    file.close();
    EXPECT_NO_THROW(runCoroutine(boxes->ensureBusinessBoxesOpen({"b1"})));
    ASSERT_TRUE(boxes->store().isBoxOpen(invoices.toStdString()));
    // The readable record i1 is gone as well: the box is replaced as a whole and not rescued up to
    // the bad frame.
    EXPECT_EQ(boxes->store().box(invoices.toStdString())->length(), 0u);
}

TEST_F(BoxRegistry, CarriesAPlainJournalOverIntoAnEncryptedOne) {
    scope.userId = "u1";
    {
        // No cipher is given to this instance, so both boxes are written as plain files, the state
        // from which the carry-over starts.
        quorv::Quorv old;
        old.init(folder.path().toStdString());
        old.registerAdapter(std::make_shared<LocalCommandAdapter>());
        auto journal = old.openBox<LocalCommand>(userBox("sync_journal").toStdString());
        for (const char* id : {"a", "b", "c"}) {
            journal.add(LocalCommand::create({.id = id,
                                              .entityType = "Corporation",
                                              .action = LocalCommand::kCreate,
                                              .timestamp = DateTime::now()}));
        }
        // The three commands got the keys 0, 1 and 2. Removing 1 leaves a gap, and the carry-over
        // must keep 0 and 2 as they are; renumbering them to 0 and 1 would fail the check on the
        // keys.
        journal.deleteKey(1);
        old.openBox(userBox("sync_errors").toStdString())->put("z", "eski hata");
    }
    ASSERT_TRUE(registryFileIsPlain(folder, userBox("sync_journal")));
    runCoroutine(boxes->ensureUserScopedBoxesOpen("u1"));
    const auto journal = boxes->store().box<LocalCommand>(userBox("sync_journal").toStdString());
    ASSERT_EQ(journal.keys(), (std::vector<quorv::Key>{0, 2}));
    EXPECT_EQ(journal.get(0)->id(), "a");
    EXPECT_EQ(journal.get(2)->id(), "c");
    EXPECT_EQ(boxes->store().box(userBox("sync_errors").toStdString())->get("z"),
              quorv::Value("eski hata"));
    EXPECT_FALSE(registryFileIsPlain(folder, userBox("sync_journal")));
    EXPECT_FALSE(registryFileExists(folder, BoxOpener::stagingName(userBox("sync_journal"))));
    // The next command comes after the old ones.
    EXPECT_EQ(queue(userBox("sync_journal"), "Corporation", LocalCommand::kCreate, "d"), 3);
}

TEST_F(BoxRegistry, FinishesACarryOverThatWasCutShort) {
    scope.userId = "u1";
    // This first opening is there to make the key, as the staging copy below has to be encrypted
    // with the one that the restart will read.
    runCoroutine(boxes->ensureUserScopedBoxesOpen("u1"));
    const std::vector<uint8_t> key =
        *BoxKeySource::decode(secureStore.entries().value("quorv_financial_box_key"));
    boxes->store().box<LocalCommand>(userBox("sync_journal").toStdString()).close();
    boxes->store().deleteBoxFromDisk(userBox("sync_journal").toStdString());
    // The process ended after the plain file was deleted, before the copy.
    {
        quorv::Quorv old;
        old.init(folder.path().toStdString());
        old.registerAdapter(std::make_shared<LocalCommandAdapter>());
        BoxOpener opener(old);
        // openErrors serves only to get an encrypted box under the staging name; what goes into it
        // is a command, as a carry-over would have put there.
        opener.openErrors(BoxOpener::stagingName(userBox("sync_journal")), key);
        old.box(BoxOpener::stagingName(userBox("sync_journal")).toStdString())
            ->put(5, quorv::Value(LocalCommand::create({.id = "kept",
                                                        .entityType = "Corporation",
                                                        .action = LocalCommand::kDelete,
                                                        .timestamp = DateTime::now()})));
    }
    // Only the staging copy is left now. The restart has to take it as the journal, with the
    // command still under key 5, and then remove it; treating the missing journal as an empty one
    // would lose the command.
    restart();
    const auto journal = boxes->store().box<LocalCommand>(userBox("sync_journal").toStdString());
    ASSERT_EQ(journal.length(), 1u);
    EXPECT_EQ(journal.get(5)->id(), "kept");
    EXPECT_FALSE(registryFileExists(folder, BoxOpener::stagingName(userBox("sync_journal"))));
}

// A journal as an earlier session left it: its size decides whether its
// opening reads and scans it on a worker first.
struct JournalOnDisk {
    const char* name;
    std::size_t commandBytes;  // of each of the twenty commands
    bool writtenPlain;         // by the oldest builds
    bool readAhead;
};

class LargeJournals : public BoxRegistry, public ::testing::WithParamInterface<JournalOnDisk> {};

// The journal is first written by another instance, then readAheadIfLarge runs on a fresh
// registry. Whether it did any work is read from prepareOpening, and the normal opening must find
// all twenty commands in either case.
TEST_P(LargeJournals, AreReadOnAWorkerBeforeTheyOpen) {
    const JournalOnDisk& row = GetParam();
    scope.userId = "u1";
    runCoroutine(boxes->ensureUserScopedBoxesOpen("u1"));
    const std::vector<uint8_t> key =
        *BoxKeySource::decode(secureStore.entries().value("quorv_financial_box_key"));
    const QString name = userBox("sync_journal");
    boxes->store().box<LocalCommand>(name.toStdString()).close();
    // The empty journal from the first opening is deleted so that the file on disk is wholly the
    // one written below. The opening itself was needed to make the key.
    boxes->store().deleteBoxFromDisk(name.toStdString());
    {
        quorv::Quorv earlier;
        earlier.init(folder.path().toStdString());
        earlier.registerAdapter(std::make_shared<LocalCommandAdapter>());
        BoxOpener opener(earlier);
        // Opening through openJournal first makes the file encrypted, and the openBox call after
        // it then works on that same box. Without this step openBox creates a plain file.
        if (!row.writtenPlain) {
            opener.openJournal(name, key);
        }
        auto journal = earlier.openBox<LocalCommand>(name.toStdString());
        for (int i = 0; i < 20; ++i) {
            journal.add(LocalCommand::create(
                {.id = u"r"_qs + QString::number(i),
                 .entityType = "Corporation",
                 .action = LocalCommand::kCreate,
                 .data = Json{{"note", std::string(row.commandBytes, 'x')}},
                 .timestamp = DateTime::now()}));
        }
    }
    makeRegistry();  // a new start, before the session opens its boxes

    BoxOpener opener(boxes->store());
    runCoroutine(opener.readAheadIfLarge(name, key));
    // The options describe the journal as it is going to be opened: with the key, durable and with
    // salvage as recovery. An empty answer from prepareOpening means that the opening is already
    // prepared, hence the negation.
    quorv::BoxOptions durable;
    durable.encryptionCipher =
        std::make_shared<quorv::QuorvAesCipher>(std::span<const uint8_t>(key));
    durable.durable = true;
    durable.recovery = quorv::Recovery::Salvage;
    const bool prepared = !boxes->store().prepareOpening(name.toStdString(), durable);
    EXPECT_EQ(prepared, row.readAhead);

    opener.openJournal(name, key);
    EXPECT_EQ(boxes->store().box<LocalCommand>(name.toStdString()).length(), 20u);
}

// Twenty commands of 60,000 bytes make 1,200,000 bytes, above a megabyte, while twenty of 100 make
// about 2,000. Size alone does not decide: the third row is as large as the second, but as a plain
// file it is not read ahead.
INSTANTIATE_TEST_SUITE_P(
    , LargeJournals,
    ::testing::Values(JournalOnDisk{"Small", 100, false, false},
                      JournalOnDisk{"OfAMegabyteAndMore", 60'000, false, true},
                      JournalOnDisk{"LargeButWrittenPlain", 60'000, true, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(BoxRegistry, MovesTheOldUnscopedJournalToTheErrorsBoxOnce) {
    boxes->store().box("settings")->close();
    QFile::remove(folder.filePath("settings.quorv"));  // a first start of this version
    {
        quorv::Quorv old;
        old.init(folder.path().toStdString());
        old.registerAdapter(std::make_shared<LocalCommandAdapter>());
        auto journal = old.openBox<LocalCommand>("sync_journal");
        for (const char* id : {"r1", "r2"}) {
            journal.add(LocalCommand::create({.id = id,
                                              .entityType = "Asset",
                                              .action = LocalCommand::kCreate,
                                              .data = Json{{"id", id}},
                                              .timestamp = DateTime::now()}));
        }
        old.openBox("assets")->put("a", "old cache");
    }
    // The move happens at the start, with no user signed in, so the commands go to the errors box
    // with the bare name. Each entry is keyed by its command's id and keeps type and data beside
    // the error text. The old caches, here assets, are deleted without being moved.
    restart();
    const auto errors = boxes->store().box("sync_errors");
    ASSERT_EQ(errors->length(), 2u);
    EXPECT_EQ(
        QuorvJson::toJson(errors->get("r1")),
        Json::parse(R"({"type":"Asset","error":"Uygulama güncellemesi sırasında işletme )"
                    R"(bazlı kuyruğa taşınamadı — elle kontrol edilmeli.","data":{"id":"r1"}})"));
    EXPECT_FALSE(QFile::exists(folder.filePath("sync_journal.quorv")));
    EXPECT_FALSE(QFile::exists(folder.filePath("assets.quorv")));
    // This marker records that the move is done. The second restart below relies on it.
    EXPECT_EQ(boxes->store().box("settings")->get("_tenant_cache_hygiene_version"),
              quorv::Value(2));

    // An entry added after the move must survive another start: r1, r2 and "later" make 3. Nothing
    // is moved this time, so the test opens the errors box itself.
    boxes->store().box("sync_errors")->put("later", "kept");
    restart();
    runCoroutine(boxes->ensureErrorsBoxOpen("sync_errors"));
    EXPECT_EQ(boxes->store().box("sync_errors")->length(), 3u);
}

// Adds a third business, b3, with two unsent commands for the same record, a create and an update.
// The flag in the argument tells whether the list of businesses is whole; the first call with all
// three makes them known without removing anything.
class PrunedBusinesses : public BoxRegistry {
protected:
    void SetUp() override {
        signIn();
        runCoroutine(boxes->ensureBusinessBoxesOpen({"b3"}));
        runCoroutine(boxes->closeBoxesForBusinessesNotIn({{"b1", "b2", "b3"}, true}));
        queue(businessBox("sync_journal", "b3"), "Asset", LocalCommand::kCreate, "a1",
              Json{{"id", "a1"}});
        queue(businessBox("sync_journal", "b3"), "Asset", LocalCommand::kUpdate, "a1",
              Json{{"id", "a1"}, {"name", "Fırın"}});
    }
};

TEST_F(PrunedBusinesses, AWholeListDeletesTheBoxesOfAMissingBusinessAfterSavingItsCommands) {
    runCoroutine(boxes->closeBoxesForBusinessesNotIn({{"b1", "b2"}, true}));
    EXPECT_EQ(QDir(folder.path()).entryList({"*__b_b3.*"}, QDir::Files), QStringList());
    EXPECT_FALSE(boxes->store().isBoxOpen(businessBox("sync_journal", "b3").toStdString()));
    EXPECT_EQ(boxes->knownBusinessIds(), (QStringList{"b1", "b2"}));
    const auto errors = boxes->store().box(userBox("sync_errors").toStdString());
    // Both commands belong to record a1, so the second is stored as a1#2; under the same key it
    // would overwrite the first. The name "Fırın" shows that the second is the update, so their
    // order is kept.
    ASSERT_EQ(errors->keys(), (std::vector<quorv::Key>{"a1", "a1#2"}));
    EXPECT_EQ(QuorvJson::toJson(errors->get("a1#2"))["data"]["name"], "Fırın");
    EXPECT_TRUE(boxes->store().isBoxOpen(businessBox("assets", "b1").toStdString()));
}

// One command by u2 is enough to leave the whole business alone. This user's own two commands stay
// as well, which is why the count is 3 and the errors box stays empty.
TEST_F(PrunedBusinesses, AnotherUsersCommandsKeepTheirBusinessUntouched) {
    boxes->store()
        .box<LocalCommand>(businessBox("sync_journal", "b3").toStdString())
        .add(LocalCommand::create({.id = "a9",
                                   .entityType = "Asset",
                                   .action = LocalCommand::kCreate,
                                   .timestamp = DateTime::now(),
                                   .authorId = "u2"}));
    runCoroutine(boxes->closeBoxesForBusinessesNotIn({{"b1", "b2"}, true}));
    EXPECT_EQ(commands(businessBox("sync_journal", "b3")).size(), 3u);
    EXPECT_TRUE(boxes->knownBusinessIds().contains("b3"));
    EXPECT_EQ(boxes->store().box(userBox("sync_errors").toStdString())->length(), 0u)
        << "not moved into this user's errors box";
}

// b2 and b3 are both missing from the list, yet all three stay known. Absence from a partial list
// does not show that a business is gone.
TEST_F(PrunedBusinesses, APartialListDeletesNothing) {
    runCoroutine(boxes->closeBoxesForBusinessesNotIn({{"b1"}, false}));
    EXPECT_EQ(commands(businessBox("sync_journal", "b3")).size(), 2u);
    EXPECT_EQ(boxes->knownBusinessIds(), (QStringList{"b1", "b2", "b3"}));
}

// Saving comes before deleting, and where there is no place to save, nothing is deleted. The
// business also stays known, so a later call still finds it to prune.
TEST_F(PrunedBusinesses, ABusinessWhoseCommandsCannotBeSavedKeepsItsBoxes) {
    scope.userId.reset();  // no user errors box to take them
    runCoroutine(boxes->closeBoxesForBusinessesNotIn({{"b1", "b2"}, true}));
    EXPECT_EQ(commands(businessBox("sync_journal", "b3")).size(), 2u);
    EXPECT_TRUE(boxes->knownBusinessIds().contains("b3"));
}

// With no commands to save, the boxes go at once and no entry appears in the errors box.
TEST_F(PrunedBusinesses, ABusinessWithAnEmptyJournalIsSimplyDeleted) {
    boxes->store().box<LocalCommand>(businessBox("sync_journal", "b3").toStdString()).clear();
    runCoroutine(boxes->closeBoxesForBusinessesNotIn({{"b1", "b2"}, true}));
    EXPECT_EQ(QDir(folder.path()).entryList({"*__b_b3.*"}, QDir::Files), QStringList());
    EXPECT_EQ(boxes->store().box(userBox("sync_errors").toStdString())->length(), 0u);
}

// Commands saved from a pruned business are only kept if the key that reads
// their errors box survives the sign-out.
TEST_F(PrunedBusinesses, TheSavedCommandsOutliveASignOut) {
    // The journals of b3 are gone after this call, so it is the entries in the user's errors box
    // that make the key worth keeping.
    runCoroutine(boxes->closeBoxesForBusinessesNotIn({{"b1", "b2"}, true}));
    EXPECT_EQ(boxes->secureStoreKeysToKeepAtSignOut(), QStringList{"quorv_financial_box_key"});
    // deleteAll takes the names to spare, not the names to delete. If the key went, the restart
    // would make a new one and could not read the two entries.
    runCoroutine(secureStore.deleteAll(boxes->secureStoreKeysToKeepAtSignOut()));
    restart();
    EXPECT_EQ(boxes->store().box(userBox("sync_errors").toStdString())->length(), 2u);
}

TEST_F(BoxRegistry, ClearingTenantDataLeavesAnEmptySettingsBox) {
    signIn();
    boxes->store().box("settings")->put("is_dark_theme", true);
    // Makes b1 and b2 known, so that the empty list at the end shows that clearing forgot them.
    runCoroutine(boxes->closeBoxesForBusinessesNotIn({{"b1", "b2"}, true}));
    runCoroutine(boxes->clearAllTenantData());
    EXPECT_EQ(QDir(folder.path()).entryList({"*.quorv"}, QDir::Files),
              QStringList{"settings.quorv"});
    // The settings file remains but its content does not: the theme choice reads as an empty value
    // again.
    EXPECT_EQ(boxes->store().box("settings")->get("is_dark_theme"), quorv::Value());
    EXPECT_EQ(boxes->knownBusinessIds(), QStringList());
}

// Each journal empties into the errors box of its own scope, the user's into __u_u1 and that of b2
// into __b_b2. b1 had nothing unsent, so no file is left for it. The DELETE command is kept
// although it carries no data.
TEST_F(BoxRegistry, ClearingTenantDataKeepsEveryUnsentCommandInAnErrorsBox) {
    signIn();
    queue(userBox("sync_journal"), "Corporation", LocalCommand::kCreate, "c1");
    queue(businessBox("sync_journal", "b2"), "Asset", LocalCommand::kDelete, "a1");
    runCoroutine(boxes->closeBoxesForBusinessesNotIn({{"b1", "b2"}, true}));
    runCoroutine(boxes->clearAllTenantData());
    EXPECT_EQ(
        QDir(folder.path()).entryList({"*.quorv"}, QDir::Files),
        (QStringList{"settings.quorv", "sync_errors__b_b2.quorv", "sync_errors__u_u1.quorv"}));
    // The boxes were closed by the clearing and have to be opened again. The journals are then new
    // and empty, while the errors boxes can still be read, so the key was kept too.
    openBoxes();
    EXPECT_TRUE(commands(userBox("sync_journal")).empty());
    const auto errors = boxes->store().box(userBox("sync_errors").toStdString());
    ASSERT_EQ(errors->keys(), std::vector<quorv::Key>{"c1"});
    EXPECT_EQ(QuorvJson::toJson(errors->get("c1"))["error"],
              "Sunucu değiştiği için gönderilemedi — elle kontrol edilmeli.");
    EXPECT_TRUE(
        boxes->store().box(businessBox("sync_errors", "b2").toStdString())->containsKey("a1"));
}

// Sign-out with nothing pending anywhere lets the key go, and with it every
// box it encrypted; otherwise both stay.
TEST_F(BoxRegistry, SignOutLetsTheKeyGoOnlyWithTheBoxesItEncrypted) {
    signIn();
    queue(businessBox("sync_journal", "b2"), "Asset", LocalCommand::kCreate, "a");
    // prepareSignOut answers with the names of the entries that must stay in the secure store. One
    // pending command in b2 keeps every encrypted box, even the invoices of b1, because they all
    // share the one key.
    EXPECT_EQ(runCoroutine(boxes->prepareSignOut()), QStringList{"quorv_financial_box_key"});
    EXPECT_TRUE(boxes->store().isBoxOpen(businessBox("invoices", "b1").toStdString()));

    // With the last command gone the answer is an empty list, and the encrypted files are deleted
    // in the same call. Files left behind without their key would count as unreadable at the next
    // sign-in.
    boxes->store().box<LocalCommand>(businessBox("sync_journal", "b2").toStdString()).clear();
    EXPECT_EQ(runCoroutine(boxes->prepareSignOut()), QStringList());
    for (const char* box : {"invoices", "sync_journal", "sync_errors"}) {
        EXPECT_FALSE(boxes->store().isBoxOpen(businessBox(box, "b1").toStdString())) << box;
        EXPECT_FALSE(QFile::exists(folder.filePath(businessBox(box, "b1") + ".quorv"))) << box;
    }
    EXPECT_FALSE(QFile::exists(folder.filePath(userBox("users") + ".quorv")));
    EXPECT_TRUE(boxes->store().isBoxOpen(businessBox("assets", "b1").toStdString()))
        << "plain boxes stay";

    // The next key opens a new set, and nothing is taken for unreadable.
    runCoroutine(secureStore.deleteAll({}));
    openBoxes();
    EXPECT_TRUE(boxes->store().isBoxOpen(businessBox("invoices", "b1").toStdString()));
    EXPECT_FALSE(boxes->pendingRecordsUnreadable());
}

// The question is asked anew after each change and must follow the journal's present content: one
// command keeps the key, and deleting that command releases it. A fixed answer taken at sign-in
// would fail here.
TEST_F(BoxRegistry, SignOutKeepsTheBoxKeyWhileAJournalHoldsCommands) {
    signIn();
    EXPECT_EQ(boxes->secureStoreKeysToKeepAtSignOut(), QStringList());
    const int64_t key =
        queue(businessBox("sync_journal", "b2"), "Asset", LocalCommand::kCreate, "a");
    EXPECT_EQ(boxes->secureStoreKeysToKeepAtSignOut(), QStringList{"quorv_financial_box_key"});
    boxes->store()
        .box<LocalCommand>(businessBox("sync_journal", "b2").toStdString())
        .deleteKey(key);
    EXPECT_EQ(boxes->secureStoreKeysToKeepAtSignOut(), QStringList());
    // A journal of someone else on this machine, not open now, counts too.
    boxes->store()
        .box<LocalCommand>(businessBox("sync_journal", "b2").toStdString())
        .add(LocalCommand::create(
            {.id = "b", .entityType = "Asset", .action = "CREATE", .timestamp = DateTime::now()}));
    // Once the box is closed its content cannot be asked for through the store, so the answer has
    // to come from the file on disk.
    boxes->store().box<LocalCommand>(businessBox("sync_journal", "b2").toStdString()).close();
    EXPECT_EQ(boxes->secureStoreKeysToKeepAtSignOut(), QStringList{"quorv_financial_box_key"});
}

// Errors boxes hold commands that found no way to the server, so they weigh as much as a journal:
// one entry keeps the key, deleting it releases the key, and an entry in a closed box counts
// again.
TEST_F(BoxRegistry, SignOutKeepsTheBoxKeyWhileAnErrorsBoxHoldsEntries) {
    signIn();
    const QString errors = businessBox("sync_errors", "b2");
    boxes->store().box(errors.toStdString())->put("a", "reddedildi");
    EXPECT_EQ(boxes->secureStoreKeysToKeepAtSignOut(), QStringList{"quorv_financial_box_key"});
    boxes->store().box(errors.toStdString())->deleteKey("a");
    EXPECT_EQ(boxes->secureStoreKeysToKeepAtSignOut(), QStringList());
    // One that is not open now counts too.
    boxes->store().box(errors.toStdString())->put("b", "reddedildi");
    boxes->store().box(errors.toStdString())->close();
    EXPECT_EQ(boxes->secureStoreKeysToKeepAtSignOut(), QStringList{"quorv_financial_box_key"});
}

TEST_F(BoxRegistry, AnOldJournalThatCouldNotBeMovedIsTriedAgainAtTheNextStart) {
    boxes->store().box("settings")->close();
    QFile::remove(folder.filePath("settings.quorv"));  // a first start of this version
    {
        quorv::Quorv old;
        old.init(folder.path().toStdString());
        old.registerAdapter(std::make_shared<LocalCommandAdapter>());
        old.openBox<LocalCommand>("sync_journal")
            .add(LocalCommand::create({.id = "r1",
                                       .entityType = "Asset",
                                       .action = LocalCommand::kCreate,
                                       .timestamp = DateTime::now()}));
    }
    secureStore.setReachable(false);  // no key for the errors box at this start
    // The registry starts although the move is impossible. The old journal must stay where it is,
    // because without a key there is no errors box to take its command.
    makeRegistry();
    EXPECT_TRUE(QFile::exists(folder.filePath("sync_journal.quorv")));
    secureStore.setReachable(true);
    // With the store back, the same start-up step succeeds and writes the marker. Had the failed
    // start written it already, this second try would not take place and r1 would stay stranded.
    restart();
    EXPECT_FALSE(QFile::exists(folder.filePath("sync_journal.quorv")));
    EXPECT_EQ(boxes->store().box("sync_errors")->keys(), std::vector<quorv::Key>{"r1"});
    EXPECT_EQ(boxes->store().box("settings")->get("_tenant_cache_hygiene_version"),
              quorv::Value(2));
}

TEST_F(BoxRegistry, ChangeEventsArriveThroughTheEventLoop) {
    signIn();
    // Declared before the subscription because the watcher holds a reference to it; locals are
    // destroyed in reverse order, so the counter outlives the watcher.
    int changes = 0;
    const quorv::Subscription watching =
        boxes->store()
            .box<LocalCommand>(userBox("sync_journal").toStdString())
            .watch([&changes](const quorv::BoxEvent&) { ++changes; });
    // The write returns before the watcher has run, so code that writes cannot count on a
    // watcher's effects in the next line. waitUntil lets the event loop deliver the event.
    queue(userBox("sync_journal"), "Asset", LocalCommand::kCreate, "a");
    EXPECT_EQ(changes, 0);  // never inside the write
    EXPECT_TRUE(waitUntil([&changes] { return changes == 1; }));
}

TEST_F(BoxRegistry, TheSettingsBoxServesThePreferences) {
    QuorvSettingsBox settings(*boxes);
    settings.put("is_dark_theme", true);
    settings.put("icon_style", QString("outlined"));
    EXPECT_EQ(settings.get("is_dark_theme"), QVariant(true));
    EXPECT_EQ(settings.get("icon_style"), QVariant(QString("outlined")));
    // A preference that was never set gives nullopt, which leaves the default to the caller. A
    // list is refused with an exception when it is put, not when it is read later.
    EXPECT_EQ(settings.get("is_sound_muted"), std::nullopt);
    EXPECT_THROW(settings.put("x", QVariant(QStringList{"a"})), std::invalid_argument);
    restart();
    // A new settings object is built because the first one belongs to the registry from before the
    // restart. The value it finds must therefore come from the file.
    const QuorvSettingsBox reopened(*boxes);
    EXPECT_EQ(reopened.get("is_dark_theme"), QVariant(true));
    boxes->store().box("settings")->close();
    // A closed box throws instead of answering nullopt, so it cannot be mistaken for a preference
    // that was never set.
    EXPECT_THROW(reopened.get("is_dark_theme"), quorv::QuorvError);
}

}  // namespace
