#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// How the fault screens name and colour a fault's priority and status.
namespace AssetFaultLook {

struct Option {
    QString value;
    QString label;
    char32_t icon;
};

// The four priorities, lowest first ("Düşük" .. "ACİL"), with the flag icon.
const QList<Option>& priorities();
// The four statuses of the status dialog, in order.
const QList<Option>& statuses();

// A priority's label and colour; "—" and the secondary grey for none, the
// value itself and that grey for an unknown one.
QString priorityLabel(const std::optional<QString>& priority);
QColor priorityColor(const std::optional<QString>& priority);
// The card's status badge: "İptal" for a cancelled fault, red for a pending one.
QString cardStatusLabel(const std::optional<QString>& status);
QColor cardStatusColor(const std::optional<QString>& status);
// The status dialog's colour of a status (differs from the card's).
QColor dialogStatusColor(const QString& status);

// The asset's name, else "Demirbaş" (cards and dialogs).
QString assetTitle(const std::optional<QString>& assetName);

}  // namespace AssetFaultLook
