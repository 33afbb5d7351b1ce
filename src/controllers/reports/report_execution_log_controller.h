#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <vector>

#include "controllers/core/list_loads.h"
#include "models/report/report_execution_log.h"
#include "util/observable.h"
#include "util/scoped_state.h"

class ReportExecutionLogService;

// The latest runs of the schedules, and the runs of one schedule on demand.
class ReportExecutionLogController : public ScopedState {
public:
    ReportExecutionLogController();
    explicit ReportExecutionLogController(ReportExecutionLogService& service);

    RxList<ReportExecutionLog> logs;
    Rx<bool> isLoading{false};

    QCoro::Task<> loadRecent(QWidget* context);
    // The schedule's runs straight from the service: no state, no message.
    QCoro::Task<std::vector<ReportExecutionLog>> fetchBySchedule(QString scheduleId);
    QCoro::Task<bool> deleteRecord(QWidget* context, QString id);

protected:
    void dropScopedState() override;

private:
    ReportExecutionLogService& m_service;
    ListLoads m_loads{isLoading};
};
