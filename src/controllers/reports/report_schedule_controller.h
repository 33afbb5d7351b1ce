#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

#include "controllers/core/list_loads.h"
#include "controllers/core/page_mode.h"
#include "models/report/report_schedule.h"
#include "util/observable.h"
#include "util/scoped_state.h"

class ReportScheduleService;

// The schedules of the open definition.
class ReportScheduleController : public ScopedState {
public:
    ReportScheduleController();
    explicit ReportScheduleController(ReportScheduleService& service);

    RxList<ReportSchedule> schedules;
    Rx<bool> isLoading{false};
    Rx<PageMode> pageMode{PageMode::List};

    // Without a definition id the list is emptied and nothing is asked.
    QCoro::Task<> loadForDefinition(QWidget* context, std::optional<QString> definitionId);

    // Creates the schedule for the selected business and corporation (not
    // passive, active unless it says otherwise) and appends it.
    QCoro::Task<bool> saveRecord(QWidget* context, ReportSchedule schedule);
    QCoro::Task<bool> updateRecord(QWidget* context, ReportSchedule schedule);
    QCoro::Task<bool> deleteRecord(QWidget* context, QString id);

protected:
    void dropScopedState() override;

private:
    ReportScheduleService& m_service;
    ListLoads m_loads{isLoading};
};
