/*
 * Queues the first result as a signal and drops any later one.
 */
#include "widgets/dialog_result.h"

void DialogResult::deliver(const QVariant& result) {
    if (m_delivered) {
        return;
    }
    m_delivered = true;
    QMetaObject::invokeMethod(
        this, [this, result] { Q_EMIT delivered(result); }, Qt::QueuedConnection);
}
