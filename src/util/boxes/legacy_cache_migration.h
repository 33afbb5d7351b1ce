#pragma once

#include <QCoroTask>

#include "quorv/quorv.h"
#include "util/boxes/box_key_source.h"
#include "util/boxes/box_opener.h"

// The one-time clean-up of the boxes that early versions kept unscoped, run at
// every start and recorded in "settings" as a version (absent: 0, now 2).
// Commands of the unscoped journal cannot be told apart by business any more:
// they are kept in the unscoped errors box with a note and never replayed.
class LegacyCacheMigration {
public:
    static constexpr int kVersion = 2;

    LegacyCacheMigration(quorv::Quorv& store, BoxOpener& opener, BoxKeySource& keys)
        : m_store(store), m_opener(opener), m_keys(keys) {}

    QCoro::Task<> run();

private:
    int storedVersion() const;
    void deleteLegacyGlobalDomainBoxes();
    // True when no old journal is left behind.
    QCoro::Task<bool> migrateLegacyGlobalSyncJournal();

    quorv::Quorv& m_store;
    BoxOpener& m_opener;
    BoxKeySource& m_keys;
};
