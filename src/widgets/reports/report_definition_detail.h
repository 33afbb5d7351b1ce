#pragma once

#include <QCoroTask>
#include <QWidget>

#include "models/report/report_definition.h"

class AppButton;
class AppForm;
class AppIconAction;
class ElidedLabel;
class QVBoxLayout;
class ReportDefinitionController;
class ReportExecutionLogController;
class ReportScheduleController;
class ReportScheduleSection;
class TextController;

// The open definition: the way back, "Rapor Oluştur", its read-only card or
// edit form, and its schedules.
class ReportDefinitionDetail : public QWidget {
    Q_OBJECT

public:
    ReportDefinitionDetail(ReportDefinitionController& definitions,
                           ReportScheduleController& schedules,
                           ReportExecutionLogController& logs, QWidget* parent = nullptr);

    // The file name offered for a report: the title and the format in lower
    // case through ServerFileName ("rapor" when nothing of the title is left).
    static QString suggestedFileName(const std::optional<QString>& title, const QString& format);

    // The dialog, the report's bytes, the save dialog and the file.
    QCoro::Task<> openGenerate();
    void openEdit();
    QCoro::Task<> save();

    AppButton* generateButton() const { return m_generate; }
    AppIconAction* editButton() const { return m_edit; }
    AppIconAction* backButton() const { return m_back; }
    bool showsEditForm() const { return m_form != nullptr; }
    ReportScheduleSection* scheduleSection() const { return m_section; }
    TextController* titleText() const { return m_title; }
    TextController* localeText() const { return m_locale; }
    TextController* jrxmlText() const { return m_jrxml; }

private:
    void rebuildHead();
    QWidget* buildInfoCard(const ReportDefinition& definition);
    QWidget* buildEditForm();

    ReportDefinitionController& m_definitions;
    ReportScheduleController& m_schedules;
    ReportExecutionLogController& m_logs;
    TextController* m_title;
    TextController* m_description;
    TextController* m_jrxml;
    TextController* m_dataSource;
    TextController* m_locale;
    QVBoxLayout* m_head;
    QVBoxLayout* m_sectionHolder;
    ReportScheduleSection* m_section = nullptr;
    AppButton* m_generate = nullptr;
    AppIconAction* m_edit = nullptr;
    AppIconAction* m_back = nullptr;
    AppForm* m_form = nullptr;
};
