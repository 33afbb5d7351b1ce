#include "util/boxes/box_opener.h"

#include "models/core/local_command.h"
#include "quorv/quorv_aes_cipher.h"
#include "util/boxes/box_file_probe.h"
#include "util/boxes/box_names.h"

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

}  // namespace

quorv::BoxOptions BoxOpener::encrypted(const std::vector<uint8_t>& key, bool durable) const {
    // A cipher serves one box: each gets its own.
    return {std::make_shared<quorv::QuorvAesCipher>(std::span<const uint8_t>(key)), durable};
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

void BoxOpener::openJournal(const QString& name, const std::vector<uint8_t>& key) {
    if (m_store.isBoxOpen(name.toStdString())) {
        return;
    }
    carryOverPlainEntries(name, key);
    m_store.openBox<LocalCommand>(name.toStdString(), encrypted(key, true));
}

void BoxOpener::openErrors(const QString& name, const std::vector<uint8_t>& key) {
    if (m_store.isBoxOpen(name.toStdString())) {
        return;
    }
    carryOverPlainEntries(name, key);
    m_store.openBox(name.toStdString(), encrypted(key, true));
}

void BoxOpener::copyEntries(quorv::Box& from, quorv::Box& to) {
    std::vector<std::pair<quorv::Key, quorv::Value>> entries;
    for (const quorv::Key& key : from.keys()) {
        entries.emplace_back(key, boxOpenerDetached(from.get(key)));
    }
    if (!entries.empty()) {
        to.putAll(std::move(entries));
    }
}

void BoxOpener::carryOverPlainEntries(const QString& name, const std::vector<uint8_t>& key) {
    if (!m_store.homeFolder()) {
        return;  // the store reports the missing folder when the box opens
    }
    const std::filesystem::path& folder = *m_store.homeFolder();
    const std::string target = name.toStdString();
    const std::string staging = stagingName(name).toStdString();
    if (BoxFileProbe::holdsPlainFrames(folder, BoxNames::fileStem(name))) {
        const std::shared_ptr<quorv::Box> plain = m_store.openBox(target);
        const std::shared_ptr<quorv::Box> copy = m_store.openBox(staging, encrypted(key, true));
        copy->clear();  // a half-written copy of an earlier try
        copyEntries(*plain, *copy);
        copy->close();
        plain->close();
        m_store.deleteBoxFromDisk(target);
    }
    if (BoxFileProbe::exists(folder, BoxNames::fileStem(stagingName(name)))) {
        const std::shared_ptr<quorv::Box> copy = m_store.openBox(staging, encrypted(key, true));
        const std::shared_ptr<quorv::Box> box = m_store.openBox(target, encrypted(key, true));
        copyEntries(*copy, *box);
        box->close();
        copy->deleteFromDisk();
    }
}
