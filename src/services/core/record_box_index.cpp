/*
 * Keeps one process-wide table from entity type to record box base name, and derives a scoped box
 * name by putting that base in place of the journal's prefix.
 */
#include "services/core/record_box_index.h"

#include "util/boxes/box_catalog.h"

QHash<QString, QString>& RecordBoxIndex::index() {
    static QHash<QString, QString> boxes;
    return boxes;
}

void RecordBoxIndex::remember(const QString& entityType, const QString& boxBaseName) {
    if (!entityType.isEmpty() && !boxBaseName.isEmpty()) {
        // A later base name for the same type replaces the earlier one.
        index().insert(entityType, boxBaseName);
    }
}

std::optional<QString> RecordBoxIndex::boxBaseNameOf(const QString& entityType) {
    const auto found = index().constFind(entityType);
    if (found == index().cend()) {
        return std::nullopt;
    }
    return *found;
}

std::optional<QString> RecordBoxIndex::recordBoxFor(const QString& journalBoxName,
                                                    const QString& entityType) {
    const std::optional<QString> base = boxBaseNameOf(entityType);
    const QString journal = QLatin1String(BoxCatalog::kJournal);
    if (!base || !journalBoxName.startsWith(journal)) {
        return std::nullopt;
    }
    // What follows the journal prefix is the scope: base "Orders" and a remainder of "_a1" give
    // "orders_a1".
    return (*base + journalBoxName.mid(journal.size())).toLower();
}
