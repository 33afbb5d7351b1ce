#pragma once

#include <QCoroTask>
#include <QWidget>

#include <optional>

class AppIconAction;
class QStackedWidget;
class QTabBar;
class ReportDefinitionController;
class ReportDefinitionDetail;
class ReportExecutionLogController;
class ReportFolderBrowser;
class ReportFolderController;
class ReportLogTab;
class ReportScheduleController;

// "Raporlar": the report library in folders, and the latest scheduled runs.
// Its lists live in the four report controllers, which outlive it; opening
// it loads the folders and the runs.
class ReportScreen : public QWidget {
    Q_OBJECT

public:
    // Finds the controllers in the registry.
    explicit ReportScreen(QWidget* parent = nullptr);

    // "Yenile": folders, then the shown folder's definitions or the open
    // definition's schedules, then the runs.
    QCoro::Task<> refresh();

    QTabBar* tabs() const { return m_tabs; }
    ReportFolderBrowser* browser() const { return m_browser; }
    // The open definition's detail; none while the browser is shown.
    ReportDefinitionDetail* detail() const { return m_detail; }
    ReportLogTab* logTab() const { return m_logTab; }
    AppIconAction* refreshButton() const { return m_refresh; }

private:
    void showWorkspace();

    ReportFolderController& m_folders;
    ReportDefinitionController& m_definitions;
    ReportScheduleController& m_schedules;
    ReportExecutionLogController& m_logs;
    QTabBar* m_tabs;
    QStackedWidget* m_workspace;
    ReportFolderBrowser* m_browser;
    ReportDefinitionDetail* m_detail = nullptr;
    QWidget* m_detailPage = nullptr;
    ReportLogTab* m_logTab;
    AppIconAction* m_refresh = nullptr;
    std::optional<QString> m_detailId;
    bool m_retired = false;  // left for good, going a piece a turn
};
