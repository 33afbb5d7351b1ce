#pragma once

#include <QCoroTask>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>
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
//
// Nothing the server cannot give back is ever cut away: journal, errors and
// "settings" boxes open with Recovery::Salvage (frames of a newer build are
// kept aside whole, the others stay), and one that cannot be read at all (no
// frame checks with the key at hand) is moved aside whole under a name that
// says why, and opens empty.
class BoxOpener {
public:
    // What opening a durable box found.
    struct Outcome {
        // Where the unreadable file went, when it was moved aside.
        std::optional<std::filesystem::path> movedAside;
        // Entries were lost from the box as it opened: it was moved aside,
        // damaged frames between intact ones were dropped, or frames were set
        // aside.
        bool lostEntries = false;
        // Frames this build cannot read (a newer build's) went, whole, into a
        // box file of their own beside it (name.set-aside-N.quorv).
        bool framesSetAside = false;
    };

    // Durable files from this size on are read and scanned on a worker
    // thread before they are opened (readAheadIfLarge).
    static constexpr std::uint64_t kReadAheadBytes = std::uint64_t{1} << 20;

    explicit BoxOpener(quorv::Quorv& store) : m_store(store) {}

    void openPlain(const QString& name);
    // "settings": it holds what no server gives back either.
    Outcome openSettings(const QString& name);
    // An encrypted box that cannot be opened is deleted and opened again empty
    // (its records come back from the server); a second failure is thrown.
    void openResilientEncrypted(const QString& name, const std::vector<uint8_t>& key);
    Outcome openJournal(const QString& name, const std::vector<uint8_t>& key);
    Outcome openErrors(const QString& name, const std::vector<uint8_t>& key);
    // The plain journal of the oldest versions, for the one-time migration.
    void openPlainJournal(const QString& name);

    // Opening a journal, errors or "settings" box reads and scans its whole
    // file: when the file is large this is done here on a worker thread, and
    // the next opening of the box (openJournal, openErrors, openSettings)
    // takes what was read. `key`: the box key; none for "settings". Nothing
    // happens for a small, missing or plain-written file, or an open box.
    QCoro::Task<> readAheadIfLarge(QString name, std::optional<std::vector<uint8_t>> key);

    // Moves the file of a box that is not open aside, whole, tagged with `why`
    // and the time, and writes the console line; returns where it went.
    std::filesystem::path moveAside(const QString& name, const QString& why);

    static QString stagingName(const QString& name) { return name + QStringLiteral("__staging"); }

private:
    quorv::BoxOptions durable(const std::vector<uint8_t>& key) const;
    static quorv::BoxOptions settingsOptions();
    quorv::BoxOptions encrypted(const std::vector<uint8_t>& key, bool durable) const;
    Outcome openPreserving(const QString& name, const quorv::BoxOptions& options, bool journal);
    // True when entries were lost on the way (a staging copy moved aside).
    bool carryOverPlainEntries(const QString& name, const std::vector<uint8_t>& key);
    void copyEntries(quorv::Box& from, quorv::Box& to);

    quorv::Quorv& m_store;
};
