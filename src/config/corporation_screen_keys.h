// The screen keys a corporation can switch off, with the labels the
// screen-access dialog shows them by, in the dialog's order. "SALES" is also
// honoured by the menu but is not offered here: it can only be switched off on
// the server.
#pragma once

#include <QList>
#include <QString>

struct CorporationScreenKey {
    QString key;
    QString label;
};

namespace CorporationScreenKeys {

// The eleven keys of the dialog, in order.
const QList<CorporationScreenKey>& labelTable();
// The label of a key; the key itself when the table has none.
QString labelOf(const QString& key);

}  // namespace CorporationScreenKeys
