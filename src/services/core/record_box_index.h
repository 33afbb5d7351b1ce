// Which record box holds the records of each journaled entity type: every
// member of the entity-service family names its own when it is made. The
// journal needs it to take a record back out of its box when the create that
// alone put it there is gone without reaching the server.
#pragma once

#include <QHash>
#include <QString>

#include <optional>

class RecordBoxIndex {
public:
    static void remember(const QString& entityType, const QString& boxBaseName);
    static std::optional<QString> boxBaseNameOf(const QString& entityType);

    // The record box of the same scope as the journal, for that entity type.
    static std::optional<QString> recordBoxFor(const QString& journalBoxName,
                                               const QString& entityType);

private:
    static QHash<QString, QString>& index();
};
