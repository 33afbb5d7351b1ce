#pragma once

#include <QByteArray>

#include "models/report/report_definition.h"
#include "services/reports/report_service.h"
#include "util/http/downloaded_file.h"

// The report definitions and report generation. The "report_definitions"
// box holds only what this client wrote.
class ReportDefinitionService : public ReportService<ReportDefinition> {
public:
    ReportDefinitionService();

    // The server's definitions of the folder, or on any failure the boxed
    // ones of that folder.
    QCoro::Task<std::vector<ReportDefinition>> byFolder(QString folderId);
    // The report file as the server made it, in `format` (e.g. "PDF"), filled
    // with `filterJson` when that is not blank, in a temporary file
    // (downloadDocument: ApiException for another status than 200,
    // ForeignAnswer for an answer that is no file of that format; connection
    // failures and the time limit pass through).
    QCoro::Task<DownloadedFile> generate(QString definitionId, QString format,
                                         std::optional<QString> filterJson);
    // The request path of a generation.
    static QString generatePath(const QString& definitionId, const QString& format,
                                const std::optional<QString>& filterJson);
};
