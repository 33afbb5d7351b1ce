/*
 * Lists report definitions by folder and downloads generated reports. Definitions come through the
 * base service's list reading, whereas generate builds a path under a different root and hands it
 * to downloadDocument with the kind of file expected.
 */
#include "services/reports/report_definition_service.h"

#include "services/core/document_download.h"
#include "util/http/api_path.h"

ReportDefinitionService::ReportDefinitionService()
    : ReportService({.path = QStringLiteral("/report-definition"),
                     .boxName = QStringLiteral("report_definitions"),
                     .scope = BoxScope::Business,
                     .entityType = QStringLiteral("ReportDefinition"),
                     .stampsUpdates = false,
                     .onlineOnlyWrites = true}) {}

QCoro::Task<std::vector<ReportDefinition>> ReportDefinitionService::byFolder(QString folderId) {
    // The lambdas hold copies of the path and folder id because the read is moved into a task. The
    // keep test selects by the same folder id that the path asks for.
    ListRead read{
        .method = "GET",
        .path = [path = descriptor().path,
                 folderId] { return ApiPath(path + u"/by-folder").segment(folderId).toString(); },
        .keep = [folderId](const ReportDefinition& d) { return d.folderId == folderId; }};
    std::vector<ReportDefinition> definitions = co_await readList(std::move(read));
    co_return definitions;
}

QString ReportDefinitionService::generatePath(const QString& definitionId, const QString& format,
                                              const std::optional<QString>& filterJson) {
    ApiPath path(QStringLiteral("/report-service/generate"));
    // The format is lower-cased for the path, so "PDF" and "pdf" ask for the same address.
    path.segment(definitionId).segment(format.toLower());
    // A filter of blanks counts as none, and the parameter is then left out.
    const QString filter = filterJson.value_or(QString()).trimmed();
    if (!filter.isEmpty()) {
        path.query(QStringLiteral("filterJson"), filter, ApiPath::QueryEncoding::Form);
    }
    return path.toString();
}

QCoro::Task<DownloadedFile> ReportDefinitionService::generate(QString definitionId, QString format,
                                                              std::optional<QString> filterJson) {
    QString path = generatePath(definitionId, format, filterJson);
    // Takes the format as the caller wrote it, not the lower-cased form used in the path.
    const DeliveryAnswer::Expect kind = DeliveryAnswer::forFormat(format);
    DownloadedFile report = co_await downloadDocument(std::move(path), kind);
    co_return report;
}
