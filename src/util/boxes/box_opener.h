#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "quorv/quorv.h"

// The ways the registry opens a box; each does nothing when the box is open.
//
// Journal and errors boxes can hold what a user wrote offline (a new user's
// password included), so they are encrypted and durable. One written plain by
// an earlier version is carried over at its first opening: its entries go to an
// encrypted staging box, the plain file is deleted, and the staging box is
// copied into the encrypted box and deleted. A staging box found at an opening
// is an interrupted carry-over and is finished first, so no step loses entries.
class BoxOpener {
public:
    explicit BoxOpener(quorv::Quorv& store) : m_store(store) {}

    void openPlain(const QString& name);
    // An encrypted box that cannot be opened is deleted and opened again empty
    // (its records come back from the server); a second failure is thrown.
    void openResilientEncrypted(const QString& name, const std::vector<uint8_t>& key);
    void openJournal(const QString& name, const std::vector<uint8_t>& key);
    void openErrors(const QString& name, const std::vector<uint8_t>& key);
    // The plain journal of the oldest versions, for the one-time migration.
    void openPlainJournal(const QString& name);

    static QString stagingName(const QString& name) { return name + QStringLiteral("__staging"); }

private:
    quorv::BoxOptions encrypted(const std::vector<uint8_t>& key, bool durable) const;
    void carryOverPlainEntries(const QString& name, const std::vector<uint8_t>& key);
    void copyEntries(quorv::Box& from, quorv::Box& to);

    quorv::Quorv& m_store;
};
