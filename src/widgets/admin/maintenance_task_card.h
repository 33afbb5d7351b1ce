#pragma once

#include <QWidget>

#include "models/admin/maintenance_task.h"
#include "widgets/button_action.h"

class AppButton;

// What a job card can do; each may be left empty.
struct MaintenanceTaskCardActions {
    ButtonAction onTrigger;
    ButtonAction onLogs;
    ButtonAction onEdit;
    ButtonAction onDelete;
};

// One maintenance job: its name, kind and whether it is active, its
// description, its schedule and its next and last run, and the buttons that
// start it now, show its logs, edit it and delete it. While any job is
// being started, "Şimdi Çalıştır" reads "Tetikleniyor..." and is disabled.
class MaintenanceTaskCard : public QWidget {
    Q_OBJECT

public:
    MaintenanceTaskCard(const MaintenanceTask& job, bool triggering,
                        MaintenanceTaskCardActions actions, QWidget* parent = nullptr);

    const MaintenanceTask& job() const { return m_job; }
    AppButton* triggerButton() const { return m_trigger; }
    AppButton* logsButton() const { return m_logs; }
    AppButton* editButton() const { return m_edit; }
    AppButton* deleteButton() const { return m_delete; }

    // "dd.MM.yyyy HH:mm:ss", or "—".
    static QString shownTime(const std::optional<DateTime>& time);

private:
    QWidget* buildHeader();
    QWidget* buildButtons(bool triggering, MaintenanceTaskCardActions actions);

    MaintenanceTask m_job;
    AppButton* m_trigger = nullptr;
    AppButton* m_logs = nullptr;
    AppButton* m_edit = nullptr;
    AppButton* m_delete = nullptr;
};
