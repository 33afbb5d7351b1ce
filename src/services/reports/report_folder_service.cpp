/*
 * Sends the grid query in a POST and stores the answered folders in the record box, which later
 * answers when the server can't.
 */
#include "services/reports/report_folder_service.h"

ReportFolderService::ReportFolderService()
    : ReportService({.path = QStringLiteral("/report-folder"),
                     .boxName = QStringLiteral("report_folders"),
                     .scope = BoxScope::Business,
                     .entityType = QStringLiteral("ReportFolder"),
                     .stampsUpdates = false,
                     .onlineOnlyWrites = true}) {}

QCoro::Task<std::vector<ReportFolder>> ReportFolderService::grid(RequestGrid grid) {
    // With boxed set, the records are stored before they are decoded, and a failure in either step
    // answers with the boxed folders instead.
    ListRead read{.method = "POST",
                  .path = [path = descriptor().path]() -> QString { return path + u"/grid"; },
                  .body = grid.toJson(),
                  .boxed = true};
    std::vector<ReportFolder> folders = co_await readList(std::move(read));
    co_return folders;
}
