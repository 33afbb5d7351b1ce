/*
 * Records each bar as the host makes it current, and adds the host's waiting requests when asked.
 * The list is built anew on each call, so it reflects the queue at that moment.
 */
#include "support/snack_bar_recorder.h"

#include "widgets/snack_bar.h"
#include "widgets/snack_bar_host.h"

SnackBarRecorder::SnackBarRecorder(QWidget* window) : m_window(window) {
    SnackBarHost* host = SnackBarHost::of(window);
    connect(host, &SnackBarHost::currentChanged, this, [this](SnackBar* bar) {
        // A null bar means none is showing. The texts are copied, so entries stay readable after
        // the bar is gone.
        if (bar) {
            m_shown.append({bar->message(), bar->isError(), bar->title()});
        }
    });
}

QList<SnackBarRecorder::Entry> SnackBarRecorder::entries() const {
    QList<Entry> all = m_shown;
    if (SnackBarHost* host = SnackBarHost::find(m_window)) {
        for (const SnackBar::Request& request : host->waiting()) {
            all.append({request.message, request.isError, request.title});
        }
    }
    return all;
}

QStringList SnackBarRecorder::messages() const {
    QStringList texts;
    for (const Entry& entry : entries()) {
        texts.append(entry.message);
    }
    return texts;
}

std::optional<SnackBarRecorder::Entry> SnackBarRecorder::find(const QString& message) const {
    // With the same message asked for twice, the earliest entry is returned.
    for (const Entry& entry : entries()) {
        if (entry.message == message) {
            return entry;
        }
    }
    return std::nullopt;
}
