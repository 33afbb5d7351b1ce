#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "models/admin/maintenance_task.h"
#include "util/observable.h"
#include "util/scoped_state.h"

class MaintenanceTaskService;

// The maintenance jobs as the screen shows them, and the operations on them.
// Each operation reports to the screen given as its context (only while that
// screen is still open) and leaves the list as it was when it fails. The
// list is the signed-in user's.
class MaintenanceTaskController : public ScopedState {
public:
    // Looks the service up in the registry.
    MaintenanceTaskController();
    explicit MaintenanceTaskController(MaintenanceTaskService& service);

    RxList<MaintenanceTask> tasks;
    // Set while a job is being started; every card reads it.
    Rx<bool> triggering{false};

    // The jobs that are not passive, by name, at most 200. The service falls
    // back to its cache, so only an unreadable cache is reported.
    QCoro::Task<> grid(QPointer<QWidget> context);
    // Creates the job (not passive) and appends the server's copy.
    QCoro::Task<bool> saveRecord(MaintenanceTask job, QPointer<QWidget> context);
    // Updates the job and puts the server's copy in place of the one with its id.
    QCoro::Task<bool> updateRecord(MaintenanceTask job, QPointer<QWidget> context);
    // Deletes the job and drops every entry with its id.
    QCoro::Task<bool> deleteRecord(QString id, QPointer<QWidget> context);
    // Starts the job now; the flag stays set until the server has answered.
    QCoro::Task<bool> trigger(MaintenanceTask job, QPointer<QWidget> context);

protected:
    void dropScopedState() override;

private:
    MaintenanceTaskService& m_service;
};
