#include "services/core/command_journal.h"

#include "util/boxes/quorv_registry.h"

QueuedCommandRef CommandJournal::append(const QString& journalBoxName,
                                        LocalCommand::Fields fields) {
    auto box = m_registry.store().box<LocalCommand>(journalBoxName.toStdString());
    auto command = LocalCommand::create(std::move(fields));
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
    if (!stored || !ref.command || !stored->sameAs(*ref.command)) {
        return false;
    }
    m_registry.store().box<LocalCommand>(ref.boxName.toStdString()).deleteKey(ref.key);
    return true;
}
