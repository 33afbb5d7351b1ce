#include "widgets/dialog_result.h"

void DialogResult::deliver(const QVariant& result) {
    QMetaObject::invokeMethod(
        this, [this, result] { Q_EMIT delivered(result); }, Qt::QueuedConnection);
}
