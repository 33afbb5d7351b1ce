#pragma once

#include "widgets/admin/admin_dialog.h"

#include <QList>
#include <QString>

class MaintenanceLogController;
class MaintenanceLogTile;
class QStackedWidget;
class QVBoxLayout;

// The run logs of one job: a loader while they load, "Bu görev için henüz
// log kaydı yok." when there are none, otherwise one tile per run, newest
// first. It follows the shared log controller but shows only what belongs to
// the job it was opened for.
class MaintenanceLogsDialog : public AdminDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 560;

    MaintenanceLogsDialog(const QString& taskId, const QString& taskName,
                          MaintenanceLogController& controller, QWidget* parent = nullptr);

    enum class View { Loading, Empty, Logs };
    View view() const;
    QList<MaintenanceLogTile*> tiles() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    QString m_taskId;
    MaintenanceLogController& m_controller;
    QStackedWidget* m_pages;
    QVBoxLayout* m_list;
};
