#pragma once

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <optional>

#include "models/admin/maintenance_task.h"

class AppIconAction;
class KeycloakBackfillController;
class MaintenanceLogController;
class MaintenanceLogsDialog;
class MaintenanceTaskCard;
class MaintenanceTaskController;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class StagedBuild;

// "Sistem Bakımı": the server's maintenance jobs with their schedules, a
// start button and their run logs; for administrators also the two identity
// repairs. The controllers outlive the screen; each opening shows the loader
// until its own list call has ended.
class MaintenanceScreen : public QWidget {
    Q_OBJECT

public:
    // Finds the controllers in the registry; the repair cards only when the
    // session is an administrator's.
    explicit MaintenanceScreen(QWidget* parent = nullptr);

    enum class View { FirstLoad, DeleteConfirmation, List };
    // The task cards built per turn of the event loop (the first ones at once).
    static constexpr int kCardsPerTurn = 6;
    View view() const;
    QList<MaintenanceTaskCard*> cards() const;
    // Stops the screen for good once it is left (no answer, list change or
    // build step reaches its cards again) and hands the cards over in order.
    QList<QWidget*> retire();
    bool isRetired() const { return m_retired; }
    QWidget* repairCards() const { return m_repairs; }
    AppIconAction* refreshButton() const { return m_refresh; }
    std::optional<MaintenanceTask> pendingDelete() const { return m_deleting; }

    // The list call again, then the list's entry once more.
    QCoro::Task<> reload();
    // Opens the job form (new when none) and saves what it gives back.
    QCoro::Task<> openForm(std::optional<MaintenanceTask> job);
    void askDelete(const MaintenanceTask& job);
    QCoro::Task<> confirmDelete();
    void cancelDelete();
    MaintenanceLogsDialog* showLogs(const MaintenanceTask& job);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> firstLoad();
    void rebuildList();
    void showDeleteCard();
    void setView(View view);
    QWidget* buildHead();

    MaintenanceTaskController& m_tasks;
    MaintenanceLogController& m_logs;
    KeycloakBackfillController* m_repairsController;
    std::optional<MaintenanceTask> m_deleting;

    QStackedWidget* m_pages;
    StagedBuild* m_cardBuild;
    bool m_retired = false;
    QWidget* m_loader = nullptr;
    QWidget* m_deleteHolder = nullptr;
    QWidget* m_listColumn = nullptr;
    QVBoxLayout* m_list = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_repairs = nullptr;
    AppIconAction* m_refresh = nullptr;
    int m_loaderSize = 0;
};
