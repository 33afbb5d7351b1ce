#pragma once

#include <QString>

#include <optional>

#include "services/core/queued_command_ref.h"

class QuorvRegistry;

// Appending to and removing from the journal boxes, which must be open.
class CommandJournal {
public:
    explicit CommandJournal(QuorvRegistry& registry) : m_registry(registry) {}

    // Appends under the box's next integer key; throws when the box is not
    // open. A command without an author gets the signed-in user.
    QueuedCommandRef append(const QString& journalBoxName, LocalCommand::Fields fields);

    // The command stored under the ref's key, when that box is open.
    std::shared_ptr<LocalCommand> commandAt(const QString& journalBoxName, int64_t key) const;

    // Deletes the ref's key only while it still holds the same command: keys can
    // be given again once a journal was emptied and reopened. True when deleted.
    bool removeIfSame(const QueuedCommandRef& ref);

    // A create that leaves the journal without reaching the server: the record
    // that only it put into the record box goes too, so it is never listed,
    // selected or sent as a header. Anything else changes nothing.
    void dropCreatedRecord(const QString& journalBoxName, const LocalCommand& command);

    bool isOpen(const QString& journalBoxName) const;

private:
    QuorvRegistry& m_registry;
};
