// The journal and errors boxes hold what the server cannot give back. Whatever
// happens to the key or to the file, opening them never destroys a command: a
// file that does not read is moved aside whole, damage costs only the damaged
// command, a newer build's command is kept aside whole, and a page that is not
// the server's answer delivers nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "models/core/local_command_adapter.h"
#include "quorv/crc32.h"
#include "quorv/quorv_aes_cipher.h"
#include "services/core/corporation_service.h"
#include "services/core/global_sync_service.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/boxes/box_key_source.h"
#include "util/console.h"

namespace {

// Ids run from c0 to c19 and box keys from 0, so the frame damaged below, the second one, holds
// key 1 and id c1.
constexpr int kCommands = 20;
const QString kKeyEntry = u"quorv_financial_box_key"_qs;

// A file that cannot be opened gives the same empty array as an empty file, so comparing with
// non-empty bytes also proves that the file exists.
QByteArray unsentFileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT leaves only this helper, not the test that called it; the failure is still
// recorded. Truncate matters when the new content is shorter than the old, as no old tail may
// remain.
void unsentWriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Goes from the highest byte down, so the bytes 2C 01 00 00 give 0x12C, which is 300. The cast to
// uint8_t keeps a char above 0x7F from being sign-extended into the upper bits. The caller must
// make sure that four bytes exist at the offset.
uint32_t unsentLittleEndian(const QByteArray& bytes, qsizetype at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | uint8_t(bytes[at + i]);
    }
    return value;
}

// A frame of the key whose checksum holds under `key` but whose value has a
// type byte this build does not know (a newer build's). The key by default is
// the text "neu".
QByteArray unsentNewerFrame(const std::optional<std::vector<uint8_t>>& key,
                            const std::vector<uint8_t>& keyBytes = {1, 3, 'n', 'e', 'u'}) {
    // The first byte is the unknown type. With a key, both bytes are encrypted, so the type shows
    // only after the checksum has passed and the value is decrypted.
    std::vector<uint8_t> value{13, 1};
    std::unique_ptr<quorv::QuorvAesCipher> cipher;
    if (key) {
        cipher = std::make_unique<quorv::QuorvAesCipher>(std::span<const uint8_t>(*key));
        // The buffer starts at the largest possible size and is cut to what encrypt() returned;
        // spare bytes left in it would become part of the frame.
        std::vector<uint8_t> sealed(cipher->maxEncryptedSize(value.size()));
        sealed.resize(cipher->encrypt(value, sealed.data()));
        value = sealed;
    }
    // The layout is length, key, value, checksum. The length is held open with zeros, as it is
    // known only once the rest has been appended.
    std::vector<uint8_t> frame{0, 0, 0, 0};
    frame.insert(frame.end(), keyBytes.begin(), keyBytes.end());
    frame.insert(frame.end(), value.begin(), value.end());
    frame.resize(frame.size() + 4);
    const auto put = [&frame](size_t at, uint32_t number) {
        for (int i = 0; i < 4; ++i) {
            frame[at + size_t(i)] = uint8_t(number >> (8 * i));
        }
    };
    // The length counts the whole frame, itself and the checksum included: the default key with a
    // plain value gives 4 + 5 + 2 + 4 = 15. It has to be written before the checksum is computed,
    // because the checksum covers it.
    put(0, uint32_t(frame.size()));
    // The sum covers all but its own four bytes and starts from the key's CRC, or from 0 in a
    // plain box. A frame built for one key therefore does not check out under another.
    put(frame.size() - 4,
        quorv::Crc32::compute(std::span<const uint8_t>(frame.data(), frame.size() - 4),
                              cipher ? cipher->keyCrc() : 0));
    return QByteArray(reinterpret_cast<const char*>(frame.data()), qsizetype(frame.size()));
}

// Leaves a signed-in user with a closed journal of twenty creates on disk, plus the key and the
// exact bytes of that file. A test then changes the key entry or the file, calls restart() and
// compares what it finds with `oldKey` and `before`.
class UnsentWrites : public OfflineFixture {
protected:
    void SetUp() override {
        signIn();
        // A corporation made offline: only its create put it into the box.
        putStored(userBox("corporations"), {Json{{"id", "c0"}, {"name", "Yeni"}}});
        for (int i = 0; i < kCommands; ++i) {
            const QString id = u"c"_qs + QString::number(i);
            queue(journal(), "Corporation", LocalCommand::kCreate, id,
                  Json{{"id", id.toStdString()}});
        }
        // Kept now because the key tests remove or replace this entry, and the moved-aside file
        // can be read only with the key that wrote it.
        oldKey = *BoxKeySource::decode(secureStore.entries().value(kKeyEntry));
        // The box is closed before its file is read, so the bytes are complete and no open box is
        // at work on a file that the tests rewrite.
        boxes->store().box<LocalCommand>(journal().toStdString()).close();
        before = unsentFileBytes(journalFile());
    }

    QString journal() const { return userBox("sync_journal"); }
    QString journalFile() const { return folder.filePath(journal() + u".quorv"_qs); }
    std::vector<QString> ids() const {
        std::vector<QString> found;
        for (const auto& command : commands(journal())) {
            found.push_back(command->id());
        }
        return found;
    }
    // An int never equals an empty optional, so std::nullopt leaves nothing out and gives all
    // twenty ids. With 1 the list is c0, c2, c3 and so on to c19, nineteen ids in the order they
    // were queued.
    static std::vector<QString> allIdsBut(std::optional<int> missing) {
        std::vector<QString> all;
        for (int i = 0; i < kCommands; ++i) {
            if (i != missing) {
                all.push_back(u"c"_qs + QString::number(i));
            }
        }
        return all;
    }
    // The files the journal was moved to.
    QStringList movedAside() const {
        // The pattern needs a further part between the journal's name and the ending, so the live
        // journal does not match. Frames set aside one by one do match, while a .damaged-1.bin
        // file does not.
        return QDir(folder.path()).entryList({journal() + u".*.quorv"_qs}, QDir::Files);
    }
    // The commands of a moved-aside file, read with the key that wrote it.
    std::vector<QString> idsIn(const QString& fileName, const std::vector<uint8_t>& key) const {
        // Works on a copy in a folder of its own, so that opening it in salvage mode cannot change
        // the file under test. The folder is declared before the store and is therefore removed
        // after the store is gone.
        QTemporaryDir scratch;
        QFile::copy(folder.filePath(fileName), scratch.filePath(u"aside.quorv"_qs));
        quorv::Quorv store;
        store.init(scratch.path().toStdString());
        // This store is separate from the application's, so it needs its own adapter before it can
        // read LocalCommand values.
        store.registerAdapter(std::make_shared<LocalCommandAdapter>());
        quorv::BoxOptions options{
            std::make_shared<quorv::QuorvAesCipher>(std::span<const uint8_t>(key)), true,
            quorv::Recovery::Salvage};
        std::vector<QString> found;
        for (const auto& command : store.openBox<LocalCommand>("aside", options).values()) {
            found.push_back(command->id());
        }
        return found;
    }

    // Captures from before SetUp on, so line counts cover the whole test unless clear() is called
    // in between.
    ScopedConsoleCapture console;
    std::vector<uint8_t> oldKey;
    QByteArray before;
};

// What becomes of the key between two starts.
struct KeyTrouble {
    // Becomes the last part of the test's name, where googletest accepts only letters, digits and
    // underscores, and no name twice.
    const char* name;
    std::function<void(MemorySecureStore&)> apply;
    const char* why;              // the moved-aside file's tag
    std::optional<QString> kept;  // what the store keeps of an unreadable entry
};

class KeyTroubles : public UnsentWrites, public ::testing::WithParamInterface<KeyTrouble> {};

TEST_P(KeyTroubles, LeaveEveryCommandInAFileMovedAsideWhole) {
    const KeyTrouble& trouble = GetParam();
    trouble.apply(secureStore);
    // Taken after the trouble and before the restart, which may write a new key. Only the row with
    // another valid key uses it, to show that the entry was left alone.
    const QString replacement = secureStore.entries().value(kKeyEntry);

    restart();

    EXPECT_TRUE(commands(journal()).empty()) << "an empty journal takes its place";
    const QStringList aside = movedAside();
    // Has to be an ASSERT, since the lines below index the first entry.
    ASSERT_EQ(aside.size(), 1) << aside.join(u", "_qs).toStdString();
    EXPECT_TRUE(aside[0].startsWith(journal() + u"."_qs + QLatin1String(trouble.why) + u"-"_qs));
    EXPECT_EQ(unsentFileBytes(folder.filePath(aside[0])), before) << "byte for byte";
    // Equal bytes show that nothing was changed; this shows in addition that the old key still
    // opens the file and yields all twenty commands.
    EXPECT_EQ(idsIn(aside[0], oldKey), allIdsBut(std::nullopt));
    EXPECT_TRUE(boxes->pendingRecordsUnreadable()) << "the user is told";
    EXPECT_EQ(console.linesStartingWith(u"Kutu okunamadı ("_qs + journal()).size(), 1);
    EXPECT_FALSE(stored(userBox("corporations"), "c0")) << "its create is gone";

    const QString key = secureStore.entries().value(kKeyEntry);
    // Each row must end with a usable key: a new one where the entry was missing or garbled, the
    // given one where it was valid.
    EXPECT_TRUE(BoxKeySource::decode(key));
    if (QLatin1String(trouble.why) == QLatin1String("wrong-key")) {
        EXPECT_EQ(key, replacement) << "a valid key is never overwritten";
    }
    // Both sides turn absence into "(none)", so one comparison serves all rows. The garbled row
    // expects its old text "bozuk!" under the .unreadable-1 entry; the others expect no such
    // entry.
    EXPECT_EQ(secureStore.entries().value(kKeyEntry + u".unreadable-1"_qs, u"(none)"_qs),
              trouble.kept.value_or(u"(none)"_qs));

    // Nothing more is moved or told at the next start.
    console.clear();
    // The first restart left a readable key and an empty journal that fits it, so this one must
    // find nothing wrong. The prefix checked below names no box, so a complaint about another box
    // would fail the test too.
    restart();
    EXPECT_EQ(movedAside().size(), 1);
    EXPECT_FALSE(boxes->pendingRecordsUnreadable());
    EXPECT_TRUE(console.linesStartingWith(u"Kutu okunamadı"_qs).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    , KeyTroubles,
    ::testing::Values(
        KeyTrouble{"Removed", [](MemorySecureStore& s) { runCoroutine(s.remove(kKeyEntry)); },
                   "no-key", std::nullopt},
        KeyTrouble{"Garbled",
                   [](MemorySecureStore& s) { runCoroutine(s.write(kKeyEntry, u"bozuk!"_qs)); },
                   "no-key", u"bozuk!"_qs},
        KeyTrouble{"ReplacedByAnotherValidKey",
                   [](MemorySecureStore& s) {
                       // Thirty-two equal bytes encode to an entry that decodes without error. The
                       // mismatch shows only against the journal file, hence the tag "wrong-key"
                       // and not "no-key".
                       runCoroutine(
                           s.write(kKeyEntry, BoxKeySource::encode(std::vector<uint8_t>(32, 9))));
                   },
                   "wrong-key", std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

// What happens to the second of the twenty frames.
struct FrameTrouble {
    const char* name;
    // Edits the whole file's bytes in place; `at` is where the second frame starts and `length`
    // its size before the damage.
    std::function<void(QByteArray& bytes, qsizetype at, qsizetype length)> apply;
};

class FrameTroubles : public UnsentWrites, public ::testing::WithParamInterface<FrameTrouble> {};

TEST_P(FrameTroubles, CostOnlyTheDamagedCommand) {
    QByteArray bytes = before;
    // Frames follow each other without gaps from offset 0, so the first frame's length is the
    // offset of the second. If it reads 60, the second frame starts at byte 60 and its own length
    // is read there.
    const qsizetype second = qsizetype(unsentLittleEndian(bytes, 0));
    // Must be read before apply(), because one row overwrites this very field with zeros.
    const qsizetype length = qsizetype(unsentLittleEndian(bytes, second));
    GetParam().apply(bytes, second, length);
    unsentWriteBytes(journalFile(), bytes);

    restart();

    EXPECT_EQ(ids(), allIdsBut(1));
    // `bytes` already carries the damage, so the side file must hold the frame as it was found,
    // over its true extent. With the length zeroed, that extent has to come from where the next
    // good frame begins.
    EXPECT_EQ(unsentFileBytes(folder.filePath(journal() + u".damaged-1.bin"_qs)),
              bytes.mid(second, length));
    EXPECT_EQ(console.linesStartingWith(u"Salvaging damaged box: "_qs).size(), 1);
    EXPECT_TRUE(movedAside().isEmpty());
    // The create of c0 itself survives in the journal, yet the boxed corporation goes: the lost
    // command can't be read, so nothing tells which record it belonged to.
    EXPECT_FALSE(stored(userBox("corporations"), "c0")) << "a create may be the one lost";
    // A second start reads the journal that the first one left behind and must not lose a further
    // command.
    restart();
    EXPECT_EQ(ids(), allIdsBut(1));
}

INSTANTIATE_TEST_SUITE_P(, FrameTroubles,
                         ::testing::Values(FrameTrouble{"OneBitFlipped",
                                                        [](QByteArray& b, qsizetype at,
                                                           qsizetype length) {
                                                            // The middle byte lies beyond the four length bytes,
                                                            // so the frame keeps its extent and only its
                                                            // checksum fails. For a frame of 60 bytes this is
                                                            // byte 30.
                                                            b[at + length / 2] =
                                                                char(b[at + length / 2] ^ 0x10);
                                                        }},
                                           FrameTrouble{"LengthFieldZeroed",
                                                        [](QByteArray& b, qsizetype at, qsizetype) {
                                                            // A length of zero gives no step to the next frame,
                                                            // so the eighteen commands behind it survive only if
                                                            // the reader searches for where they start.
                                                            for (int i = 0; i < 4; ++i) {
                                                                b[at + i] = 0;
                                                            }
                                                        }}),
                         [](const auto& row) { return std::string(row.param.name); });

// A newer build replaced the second of the twenty commands with a value this
// build cannot read: that one is kept aside, whole and unsent, the other
// nineteen stay pending, and the user is told once.
TEST_F(UnsentWrites, AJournalFrameOfANewerBuildIsSetAsideAndTheOthersStayPending) {
    QByteArray bytes = before;
    const qsizetype second = qsizetype(unsentLittleEndian(bytes, 0));
    const qsizetype length = qsizetype(unsentLittleEndian(bytes, second));
    // Sealed with the journal's own key, so the checksum holds and the frame counts as unknown,
    // not as damaged.
    const QByteArray newer = unsentNewerFrame(oldKey, {0, 1, 0, 0, 0});  // its key, 1
    // The new frame may differ in size from the old one; the frames behind it simply move, as each
    // carries its own length.
    bytes.replace(second, length, newer);
    unsentWriteBytes(journalFile(), bytes);

    restart();

    EXPECT_EQ(ids(), allIdsBut(1));
    const QStringList aside =
        QDir(folder.path()).entryList({journal() + u".set-aside-*.quorv"_qs}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << movedAside().join(u", "_qs).toStdString();
    EXPECT_EQ(unsentFileBytes(folder.filePath(aside[0])), newer);
    // movedAside() matches set-aside files too, so equal lists mean that no file of the whole
    // journal was moved.
    EXPECT_EQ(movedAside(), aside) << "the journal itself stays in place";
    EXPECT_TRUE(boxes->pendingRecordsUnreadable()) << "the user is told";
    EXPECT_FALSE(stored(userBox("corporations"), "c0")) << "the server fills it again";

    boxes->pendingRecordsUnreadable.set(false);  // as the notice does once it told
    restart();
    EXPECT_EQ(ids(), allIdsBut(1));
    // The frame left the journal at the first start, so the second one has nothing to report and
    // adds no further file.
    EXPECT_FALSE(boxes->pendingRecordsUnreadable());
    EXPECT_EQ(QDir(folder.path()).entryList({journal() + u".set-aside-*.quorv"_qs}, QDir::Files),
              aside);
}

TEST_F(UnsentWrites, ASettingsFrameOfANewerBuildDoesNotStopTheStart) {
    boxes->store().box("settings")->put("is_dark_theme", true);
    boxes->store().box("settings")->close();
    // No key is passed because the settings box is plain; the checksum then starts from 0.
    const QByteArray newer = unsentNewerFrame(std::nullopt);
    // Appended behind the intact frames, so the theme setting written above must still be
    // readable.
    const QByteArray bytes = unsentFileBytes(folder.filePath(u"settings.quorv"_qs)) + newer;
    unsentWriteBytes(folder.filePath(u"settings.quorv"_qs), bytes);

    EXPECT_NO_THROW(restart());

    const QStringList aside =
        QDir(folder.path()).entryList({u"settings.set-aside-*.quorv"_qs}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(unsentFileBytes(folder.filePath(aside[0])), newer);
    // An ASSERT, because the next line takes the open box from the store.
    ASSERT_TRUE(boxes->store().isBoxOpen("settings"));
    EXPECT_EQ(boxes->store().box("settings")->get("is_dark_theme"), quorv::Value(true));
    EXPECT_EQ(ids(), allIdsBut(std::nullopt)) << "the journal is not touched";
    EXPECT_FALSE(boxes->pendingRecordsUnreadable()) << "no pending record was lost";
}

// A success answer that a proxy gave instead of the server.
struct ProxyAnswer {
    const char* name;
    ScriptedResponse answer;
    // True where the answer counts as the server's own and the command may leave the journal.
    bool delivered;
};

// Starts with an empty journal, unlike UnsentWrites, so a count of 0 or 1 speaks of the one write
// under test.
class ProxyAnswers : public OfflineFixture, public ::testing::WithParamInterface<ProxyAnswer> {
protected:
    void SetUp() override { signIn(); }
    QString journal() const { return userBox("sync_journal"); }
    ScopedConsoleCapture console;
};

TEST_P(ProxyAnswers, DeliverAReplayedWriteOnlyWhenTheyAreTheServers) {
    queue(journal(), "Corporation", LocalCommand::kCreate, "c1", Json{{"id", "c1"}});
    server.script("POST", "/corporation", GetParam().answer);
    GlobalSyncService sync{session};
    runCoroutine(sync.synchronize());
    // A status of 200 alone does not remove the command; if the answer is not the server's, it
    // stays for the next replay.
    EXPECT_EQ(commands(journal()).size(), GetParam().delivered ? 0u : 1u);
    EXPECT_EQ(console.linesStartingWith(u"Sunucu dışından bir yanıt geldi"_qs).size(),
              GetParam().delivered ? 0 : 1);
}

// An answer from elsewhere is handled like a missing server: the caller still gets the corporation
// and it is still boxed, but the command stays queued.
TEST_P(ProxyAnswers, DeliverADirectWriteOnlyWhenTheyAreTheServers) {
    CorporationService corporations;
    server.script("POST", "/corporation", GetParam().answer);
    const auto saved =
        runCoroutine(corporations.post(Corporation{.id = u"c5"_qs, .name = u"Delta"_qs}));
    EXPECT_EQ(saved->id, u"c5"_qs);
    EXPECT_EQ(commands(journal()).size(), GetParam().delivered ? 0u : 1u);
    EXPECT_TRUE(stored(userBox("corporations"), "c5"));
}

// An answer declared as JSON counts even if its body can't be parsed, and an empty body counts
// even when typed as HTML. A body that is not JSON, with another type or none, does not count.
INSTANTIATE_TEST_SUITE_P(
    , ProxyAnswers,
    ::testing::Values(
        ProxyAnswer{"HtmlPage",
                    ScriptedResponse::text(200, "<html>Oturum açın</html>", "text/html"), false},
        ProxyAnswer{"PlainText", ScriptedResponse::text(200, "OK"), false},
        ProxyAnswer{"UntypedNonJson", ScriptedResponse::text(200, "<p>giriş</p>", ""), false},
        ProxyAnswer{"JsonTypeUnreadableBody",
                    ScriptedResponse::text(200, "<html>", "application/json"), true},
        ProxyAnswer{"EmptyBody", ScriptedResponse::text(200, "", "text/html"), true},
        ProxyAnswer{"ServersJson", ScriptedResponse::json(200, Json{{"id", "c5"}}), true}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
