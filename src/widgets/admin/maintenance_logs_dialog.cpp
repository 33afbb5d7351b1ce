/*
 * Shows what a shared log controller holds for one job, as a stack of three pages: loader, empty
 * notice and list. Each change of the controller's logs, loading flag or job id runs refresh(),
 * which empties the list and chooses the page again. The dialog only reads the controller and
 * starts no load itself.
 */
#include "widgets/admin/maintenance_logs_dialog.h"
#include "widgets/transparent_scroll.h"

#include "config/app_icons.h"
#include "controllers/admin/maintenance_log_controller.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/admin/maintenance_log_tile.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_loader.h"

#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

MaintenanceLogsDialog::MaintenanceLogsDialog(const QString& taskId, const QString& taskName,
                                             MaintenanceLogController& controller, QWidget* parent)
    : AdminDialog(u'"' + taskName + u"\" Logları", kWidth, true, parent)
    , m_taskId(taskId)
    , m_controller(controller)
    , m_pages(new QStackedWidget) {
    setObjectName(QStringLiteral("maintenanceLogsDialog"));
    // The pages must be added in the order of View (loader 0, empty notice 1, list 2), because
    // refresh() and view() cast between page index and enum.
    m_pages->addWidget(new AppLoader);
    m_pages->addWidget(
        new AppEmptyState(QStringLiteral("Bu görev için henüz log kaydı yok."), AppIcons::kInbox));
    auto* listHolder = new QWidget;
    listHolder->setAttribute(Qt::WA_TranslucentBackground);
    m_list = new QVBoxLayout(listHolder);
    m_list->setContentsMargins(0, 0, 6, 0);
    m_list->setSpacing(10);
    QScrollArea* scroll = makeTransparentScroll(listHolder);
    m_pages->addWidget(scroll);
    m_pages->setMinimumHeight(260);
    content()->addWidget(m_pages, 1);

    controller.logs.subscribe(this, [this] { refresh(); });
    controller.loading.subscribe(this, [this] { refresh(); });
    controller.taskId.subscribe(this, [this] { refresh(); });
    // Picks the first page from the controller's present state, which may already hold logs.
    refresh();
}

void MaintenanceLogsDialog::showEvent(QShowEvent* event) {
    AdminDialog::showEvent(event);
    // At most 80 % of the window's height.
    if (QWidget* host = parentWidget()) {
        // Taken anew at each show: a host 900 high gives 720. Multiplying first matters, since 8 /
        // 10 alone is 0 in integers.
        setMaximumPanelSize(QSize(kWidth, host->height() * 8 / 10));
        relayout();
    }
}

MaintenanceLogsDialog::View MaintenanceLogsDialog::view() const {
    return static_cast<View>(m_pages->currentIndex());
}

// Skips the stretch at the end of the list, whose item has no widget; empty unless the list page
// is filled.
QList<MaintenanceLogTile*> MaintenanceLogsDialog::tiles() const {
    QList<MaintenanceLogTile*> shown;
    for (int i = 0; i < m_list->count(); ++i) {
        if (auto* tile = qobject_cast<MaintenanceLogTile*>(m_list->itemAt(i)->widget())) {
            shown.append(tile);
        }
    }
    return shown;
}

void MaintenanceLogsDialog::refresh() {
    clearLayout(m_list);
    // Another job's logs, or a load still running, never show here.
    const bool mine = m_controller.taskId.get() == m_taskId;
    // Another job's load gives the empty notice, not the loader; only a load for this job shows
    // Loading.
    if (!mine || m_controller.loading.get()) {
        m_pages->setCurrentIndex(mine ? int(View::Loading) : int(View::Empty));
        return;
    }
    if (m_controller.logs.isEmpty()) {
        m_pages->setCurrentIndex(int(View::Empty));
        return;
    }
    // Keeps the controller's order; nothing is sorted here.
    for (const MaintenanceLog& log : m_controller.logs.items()) {
        m_list->addWidget(new MaintenanceLogTile(log));
    }
    // Takes the spare height, so a few tiles stay at the top instead of spreading out.
    m_list->addStretch(1);
    m_pages->setCurrentIndex(int(View::Logs));
}
