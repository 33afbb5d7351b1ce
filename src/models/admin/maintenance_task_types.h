#pragma once

#include <QString>
#include <QStringList>

// The kinds of maintenance job the server knows, in the order the form
// offers them, and the configuration each expects, shown as the hint of the
// configuration field. The hints never carry real credentials: where a job
// needs them, the keys stand with placeholders.
class MaintenanceTaskTypes {
public:
    static const QStringList& all();
    // The kind a new job starts with.
    static QString defaultType();
    // Compact JSON with every value a text; "{}" for a kind without keys or
    // one that is not known.
    static QString configTemplate(const QString& taskType);
};
