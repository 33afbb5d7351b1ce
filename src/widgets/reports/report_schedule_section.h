#pragma once

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <optional>
#include <vector>

#include "models/report/report_definition.h"
#include "models/report/report_execution_log.h"
#include "models/report/report_schedule.h"

class AppButton;
class AppForm;
class AppFormField;
class AppIconAction;
class AppSwitch;
class ElidedLabel;
class QComboBox;
class QVBoxLayout;
class ReportExecutionLogController;
class ReportScheduleController;
class ReportScheduleSection;
class TextController;

// One schedule: its cron, format, next run, recipients, "Pasif" when it is
// off, and its recent runs, fetched anew each time they are unfolded.
class ReportScheduleTile : public QWidget {
    Q_OBJECT

public:
    ReportScheduleTile(const ReportSchedule& schedule, bool mayManage,
                       ReportScheduleSection& section, ReportExecutionLogController& logs,
                       QWidget* parent = nullptr);

    const ReportSchedule& schedule() const { return m_schedule; }
    bool isUnfolded() const { return m_unfolded; }
    // Folds or unfolds the runs; unfolding fetches them.
    void toggleLogs();
    // Whether the runs of the latest unfolding have come.
    bool runsLoaded() const { return m_loaded; }
    // The run lines shown ("…" for none).
    QList<QWidget*> runRows() const;
    QWidget* runsArea() const { return m_runs; }
    AppIconAction* logsButton() const { return m_logsButton; }
    AppIconAction* editButton() const { return m_edit; }
    AppIconAction* deleteButton() const { return m_delete; }
    bool showsPassive() const { return m_passive; }

private:
    QCoro::Task<> fetchRuns(int generation);
    void showRuns(const std::vector<ReportExecutionLog>& runs);

    ReportSchedule m_schedule;
    ReportExecutionLogController& m_logs;
    QWidget* m_runs;
    QVBoxLayout* m_runList;
    AppIconAction* m_logsButton = nullptr;
    AppIconAction* m_edit = nullptr;
    AppIconAction* m_delete = nullptr;
    bool m_unfolded = false;
    bool m_loaded = false;
    bool m_passive = false;
    int m_generation = 0;
};

// "Zamanlanmış Görevler" of the open definition: the tiles or the schedule
// form, as the schedule controller's page mode says.
class ReportScheduleSection : public QWidget {
    Q_OBJECT

public:
    ReportScheduleSection(ReportDefinition definition, ReportScheduleController& schedules,
                          ReportExecutionLogController& logs, QWidget* parent = nullptr);

    void openCreate();
    void openEdit(const ReportSchedule& schedule);
    QCoro::Task<> save();
    QCoro::Task<> remove(ReportSchedule schedule);
    // The schedule as the form would save it now.
    ReportSchedule filledSchedule() const;

    QList<ReportScheduleTile*> tiles() const;
    bool showsLoader() const { return m_loader != nullptr; }
    bool showsForm() const { return m_form != nullptr; }
    AppButton* newButton() const { return m_new; }
    QComboBox* formatBox() const { return m_format; }
    AppSwitch* activeSwitch() const { return m_active; }
    AppFormField* cronField() const { return m_cronField; }
    TextController* cronText() const { return m_cron; }
    TextController* recipientsText() const { return m_recipients; }
    TextController* filterText() const { return m_filter; }

private:
    void rebuild();
    QWidget* buildForm();

    ReportDefinition m_definition;
    ReportScheduleController& m_schedules;
    ReportExecutionLogController& m_logs;
    std::optional<ReportSchedule> m_editing;
    TextController* m_cron;
    TextController* m_recipients;
    TextController* m_filter;
    QString m_chosenFormat = QStringLiteral("PDF");
    bool m_chosenActive = true;
    QVBoxLayout* m_body;
    AppButton* m_new = nullptr;
    QWidget* m_loader = nullptr;
    AppForm* m_form = nullptr;
    AppFormField* m_cronField = nullptr;
    QComboBox* m_format = nullptr;
    AppSwitch* m_active = nullptr;
};
