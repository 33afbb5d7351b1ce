#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QString>

class LocalCommand;

// How the pending-records screen names a journaled command: its record
// type's label, its action's badge, and a one-line summary of its record.
class PendingCommandText {
public:
    struct ActionMeta {
        QString badge;
        QColor color;
    };

    // The Turkish label of a record type; an unknown type by its own name.
    static QString entityLabel(const QString& entityType);
    // "Yeni Kayıt", "Güncelleme", "Silme"; any other action as itself, in the
    // muted text colour of the current mode.
    static ActionMeta actionMeta(const QString& action);
    // The name of a business by its id; none when it is not known.
    using BusinessName = std::function<std::optional<QString>(const QString& id)>;

    // The first non-blank of the record's name-like fields (as written, not
    // trimmed), else its first and last name, else the businesses a supply
    // route joins by name, else "ID: " and the id.
    static QString summaryFor(const LocalCommand& command, const BusinessName& businessName = {});
};
