/*
 * Turns a raised flag into one error bar, shown from a later turn of the event loop.
 */
#include "app/unreadable_records_notice.h"

#include <QTimer>

#include "widgets/snack_bars.h"

UnreadableRecordsNotice::UnreadableRecordsNotice(Rx<bool>& flag, QWidget* shownOver)
    : QObject(shownOver), m_flag(flag), m_shownOver(shownOver) {
    flag.subscribe(this, [this](bool raised) {
        if (raised) {
            QTimer::singleShot(0, this, &UnreadableRecordsNotice::tell);
        }
    });
    if (flag()) {
        QTimer::singleShot(0, this, &UnreadableRecordsNotice::tell);
    }
}

void UnreadableRecordsNotice::tell() {
    // Two calls can be queued before the first runs; the second finds the flag cleared and stops.
    if (!m_flag() || !m_shownOver) {
        return;
    }
    m_flag.set(false);
    showSnackBar(m_shownOver, kText, true);
}
