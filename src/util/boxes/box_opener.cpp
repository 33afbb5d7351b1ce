/*
 * Opens each kind of box with its own answer to a file that cannot be read: a resilient box is
 * deleted and made anew, while settings, journals and errors boxes are salvaged or moved aside,
 * and the Outcome tells the caller what was lost. Journals and errors boxes first pass through
 * carryOverPlainEntries, which rewrites a plainly written file by way of a staging box.
 * readAheadIfLarge can run before an opening to do the reading on another thread. The openings by
 * kind skip a box that is already open.
 */
#include "util/boxes/box_opener.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <system_error>

#include "models/core/local_command.h"
#include "quorv/format.h"
#include "quorv/quorv_aes_cipher.h"
#include "quorv/quorv_error.h"
#include "util/boxes/box_file_probe.h"
#include "util/boxes/box_names.h"
#include "util/console.h"
#include "util/date_time.h"

namespace {

// A journal record is bound to the box it was read from; its copy is a new one.
quorv::Value boxOpenerDetached(const quorv::Value& value) {
    if (value.is<quorv::RecordPtr>()) {
        if (const auto command =
                std::dynamic_pointer_cast<LocalCommand>(value.as<quorv::RecordPtr>())) {
            return quorv::Value(command->detachedCopy());
        }
    }
    return value;
}

// Frames cut out between intact ones held entries; a torn tail is a write
// that never finished.
bool boxOpenerLostFrames(quorv::Box& box) {
    for (const quorv::FrameHelper::Damage& damage : box.backend().salvaged()) {
        if (!damage.torn) {
            return true;
        }
    }
    return false;
}

}  // namespace

quorv::BoxOptions BoxOpener::encrypted(const std::vector<uint8_t>& key, bool durable) const {
    // A cipher serves one box: each gets its own.
    return {std::make_shared<quorv::QuorvAesCipher>(std::span<const uint8_t>(key)), durable};
}

quorv::BoxOptions BoxOpener::durable(const std::vector<uint8_t>& key) const {
    quorv::BoxOptions options = encrypted(key, true);
    options.recovery = quorv::Recovery::Salvage;
    return options;
}

void BoxOpener::openPlain(const QString& name) {
    if (!m_store.isBoxOpen(name.toStdString())) {
        m_store.openBox(name.toStdString());
    }
}

void BoxOpener::openPlainJournal(const QString& name) {
    if (!m_store.isBoxOpen(name.toStdString())) {
        m_store.openBox<LocalCommand>(name.toStdString());
    }
}

// Any exception from the first opening leads to deletion, so this way suits only boxes whose
// contents can be fetched or built again.
void BoxOpener::openResilientEncrypted(const QString& name, const std::vector<uint8_t>& key) {
    const std::string stdName = name.toStdString();
    if (m_store.isBoxOpen(stdName)) {
        return;
    }
    try {
        m_store.openBox(stdName, encrypted(key, false));
    } catch (const std::exception&) {
        try {
            m_store.deleteBoxFromDisk(stdName);
        } catch (const std::exception&) {
            // The second opening reports what is wrong.
        }
        m_store.openBox(stdName, encrypted(key, false));
    }
}

std::filesystem::path BoxOpener::moveAside(const QString& name, const QString& why) {
    const QString stamp = DateTime::now().toQDateTime().toString(u"yyyyMMdd-HHmmss"_qs);
    const std::filesystem::path target =
        m_store.moveBoxAside(name.toStdString(), QString(why + u'-' + stamp).toStdString());
    AppConsole::line(QStringLiteral("Kutu okunamadı (%1), dosyası olduğu gibi saklandı: %2")
                         .arg(name, QString::fromStdString(target.filename().string())));
    return target;
}

BoxOpener::Outcome BoxOpener::openPreserving(const QString& name, const quorv::BoxOptions& options,
                                             bool journal) {
    const std::string stdName = name.toStdString();
    // A journal is opened typed for LocalCommand; sharing one lambda makes the retry after a move
    // use the same type and options as the first try.
    const auto open = [&]() -> quorv::Box& {
        if (journal) {
            return m_store.openBox<LocalCommand>(stdName, options).box();
        }
        return *m_store.openBox(stdName, options);
    };
    Outcome outcome;
    try {
        quorv::Box& box = open();
        outcome.framesSetAside = !box.backend().setAside().empty();
        outcome.lostEntries = boxOpenerLostFrames(box) || outcome.framesSetAside;
    } catch (const quorv::UnreadableBoxError& error) {
        // Only an unreadable box is moved aside; other exceptions pass to the caller. Once the
        // file is out of the way, the second open() starts an empty box, so the loss has to be
        // recorded in the outcome.
        outcome.movedAside = moveAside(name, QString::fromLatin1(error.tag()));
        outcome.lostEntries = true;
        open();
    }
    return outcome;
}

quorv::BoxOptions BoxOpener::settingsOptions() {
    quorv::BoxOptions options;
    options.recovery = quorv::Recovery::Salvage;
    return options;
}

BoxOpener::Outcome BoxOpener::openSettings(const QString& name) {
    if (m_store.isBoxOpen(name.toStdString())) {
        return {};
    }
    return openPreserving(name, settingsOptions(), false);
}

QCoro::Task<> BoxOpener::readAheadIfLarge(QString name, std::optional<std::vector<uint8_t>> key) {
    const std::string stdName = name.toStdString();
    if (m_store.isBoxOpen(stdName) || !m_store.homeFolder()) {
        co_return;
    }
    const std::filesystem::path& folder = *m_store.homeFolder();
    const std::string stem = BoxNames::fileStem(name);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(
        folder / (stem + std::string(quorv::format::kDataExtension)), error);
    // A plain-written journal is carried over by another way of opening.
    if (error || size < kReadAheadBytes || (key && BoxFileProbe::holdsPlainFrames(folder, stem))) {
        co_return;
    }
    std::function<void()> read;
    try {
        // These are the options the later opening uses: durable for a box with a key, the settings
        // ones without. An empty function means there is nothing to read ahead.
        read = m_store.prepareOpening(stdName, key ? durable(*key) : settingsOptions());
    } catch (const std::exception&) {
        co_return;  // the opening itself says what is wrong
    }
    if (!read) {
        co_return;
    }
    // Only the reading moves to a pool thread; the checks and the preparation have already run on
    // the caller's, and the coroutine resumes once the reading is done.
    QFuture<void> reading = QtConcurrent::run(std::move(read));
    co_await reading;
}

BoxOpener::Outcome BoxOpener::openJournal(const QString& name, const std::vector<uint8_t>& key) {
    if (m_store.isBoxOpen(name.toStdString())) {
        return {};
    }
    // Must come first: the encrypted opening below would cut a plain file at its first frame.
    const bool lost = carryOverPlainEntries(name, key);
    Outcome outcome = openPreserving(name, durable(key), true);
    outcome.lostEntries = outcome.lostEntries || lost;
    return outcome;
}

BoxOpener::Outcome BoxOpener::openErrors(const QString& name, const std::vector<uint8_t>& key) {
    if (m_store.isBoxOpen(name.toStdString())) {
        return {};
    }
    const bool lost = carryOverPlainEntries(name, key);
    Outcome outcome = openPreserving(name, durable(key), false);
    outcome.lostEntries = outcome.lostEntries || lost;
    return outcome;
}

void BoxOpener::copyEntries(quorv::Box& from, quorv::Box& to) {
    // Collects everything first, so that the target gets one putAll instead of one write per
    // entry.
    std::vector<std::pair<quorv::Key, quorv::Value>> entries;
    for (const quorv::Key& key : from.keys()) {
        entries.emplace_back(key, boxOpenerDetached(from.get(key)));
    }
    if (!entries.empty()) {
        to.putAll(std::move(entries));
    }
}

// Works in two stages, each deleting its source only after the copy is closed. Stage one copies
// the plain box into an encrypted staging box; stage two copies staging into the final box. If the
// program stops before the plain file is deleted, the next call finds it and starts over; if it
// stops later, the staging file is enough to finish. Returns true when entries were lost on the
// way.
bool BoxOpener::carryOverPlainEntries(const QString& name, const std::vector<uint8_t>& key) {
    if (!m_store.homeFolder()) {
        return false;  // the store reports the missing folder when the box opens
    }
    const std::filesystem::path& folder = *m_store.homeFolder();
    const std::string target = name.toStdString();
    const QString stagingBox = stagingName(name);
    const std::string staging = stagingBox.toStdString();
    if (BoxFileProbe::holdsPlainFrames(folder, BoxNames::fileStem(name))) {
        const std::shared_ptr<quorv::Box> plain = m_store.openBox(target);
        openPreserving(stagingBox, durable(key), false);
        const std::shared_ptr<quorv::Box> copy = m_store.box(staging);
        copy->clear();  // a half-written copy of an earlier try
        copyEntries(*plain, *copy);
        copy->close();
        plain->close();
        m_store.deleteBoxFromDisk(target);
    }
    // Also true with no plain file left, when an earlier call stopped between the two stages.
    if (BoxFileProbe::exists(folder, BoxNames::fileStem(stagingBox))) {
        const Outcome staged = openPreserving(stagingBox, durable(key), false);
        if (staged.movedAside) {
            // openPreserving left a new, empty staging box in its place; removing it keeps the
            // next call from entering this branch again.
            m_store.box(staging)->deleteFromDisk();  // what it held was moved aside whole
            return true;
        }
        const std::shared_ptr<quorv::Box> copy = m_store.box(staging);
        const bool lost = openPreserving(name, durable(key), false).lostEntries;
        const std::shared_ptr<quorv::Box> box = m_store.box(target);
        copyEntries(*copy, *box);
        // Opened here without the LocalCommand type, so it is closed again for openJournal to open
        // it typed.
        box->close();
        copy->deleteFromDisk();
        return lost || staged.lostEntries;
    }
    return false;
}
