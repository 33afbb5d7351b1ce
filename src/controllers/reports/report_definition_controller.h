#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

#include "controllers/core/list_loads.h"
#include "controllers/core/page_mode.h"
#include "models/report/report_definition.h"
#include "util/http/downloaded_file.h"
#include "util/observable.h"
#include "util/scoped_state.h"

class ReportDefinitionService;

// The definitions of the folder shown, the open one, and report generation.
class ReportDefinitionController : public ScopedState {
public:
    ReportDefinitionController();
    explicit ReportDefinitionController(ReportDefinitionService& service);

    RxList<ReportDefinition> definitions;
    Rx<bool> isLoading{false};
    Rx<PageMode> pageMode{PageMode::List};
    Rx<std::optional<ReportDefinition>> selectedDefinition;
    Rx<bool> isGenerating{false};

    // Closes the open definition and loads the folder's definitions; without
    // a folder id the list is emptied and nothing is asked.
    QCoro::Task<> loadForFolder(QWidget* context, std::optional<QString> folderId);
    void openDetail(ReportDefinition definition);
    void closeDetail();

    QCoro::Task<bool> saveRecord(QWidget* context, ReportDefinition definition);
    QCoro::Task<bool> updateRecord(QWidget* context, ReportDefinition definition);
    QCoro::Task<bool> deleteRecord(QWidget* context, QString id);

    // The report file in `format` ("PDF" ...), filled with `filterJson`; none
    // after a failure, which is shown. A definition without an id fails
    // without a request.
    QCoro::Task<std::optional<DownloadedFile>> generateReport(QWidget* context,
                                                              ReportDefinition definition,
                                                              QString format,
                                                              std::optional<QString> filterJson);

protected:
    void dropScopedState() override;

private:
    ReportDefinitionService& m_service;
    ListLoads m_loads{isLoading};
};
