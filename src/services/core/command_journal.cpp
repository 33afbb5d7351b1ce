/*
 * Stores commands in journal boxes looked up by name and takes them out again. An append hands
 * back a ref of box name, key and command, and a later removal checks that ref against what the
 * key holds now.
 */
#include "services/core/command_journal.h"

#include "services/core/record_box_index.h"
#include "util/boxes/quorv_registry.h"

QueuedCommandRef CommandJournal::append(const QString& journalBoxName,
                                        LocalCommand::Fields fields) {
    auto box = m_registry.store().box<LocalCommand>(journalBoxName.toStdString());
    if (!fields.authorId) {
        fields.authorId = m_registry.currentUserId();
    }
    auto command = LocalCommand::create(std::move(fields));
    // The command is added before the return moves it into the ref, as the box still needs it
    // here.
    const int64_t key = box.add(command);
    return {journalBoxName, key, std::move(command)};
}

bool CommandJournal::isOpen(const QString& journalBoxName) const {
    return m_registry.store().isBoxOpen(journalBoxName.toStdString());
}

std::shared_ptr<LocalCommand> CommandJournal::commandAt(const QString& journalBoxName,
                                                        int64_t key) const {
    if (!isOpen(journalBoxName)) {
        return nullptr;
    }
    return m_registry.store().box<LocalCommand>(journalBoxName.toStdString()).get(key);
}

bool CommandJournal::removeIfSame(const QueuedCommandRef& ref) {
    const std::shared_ptr<LocalCommand> stored = commandAt(ref.boxName, ref.key);
    // A ref that carries no command matches nothing, so its key stays.
    if (!stored || !ref.command || !stored->sameAs(*ref.command)) {
        return false;
    }
    m_registry.store().box<LocalCommand>(ref.boxName.toStdString()).deleteKey(ref.key);
    return true;
}

void CommandJournal::dropCreatedRecord(const QString& journalBoxName, const LocalCommand& command) {
    // Only a create with an id goes on, because the id is the key deleted from the record box.
    if (command.action() != QLatin1String(LocalCommand::kCreate) || command.id().isEmpty()) {
        return;
    }
    const std::optional<QString> box =
        RecordBoxIndex::recordBoxFor(journalBoxName, command.entityType());
    if (box && m_registry.store().isBoxOpen(box->toStdString())) {
        m_registry.store().box(box->toStdString())->deleteKey(command.id().toStdString());
    }
}
