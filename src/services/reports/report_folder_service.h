#pragma once

#include "models/report/report_folder.h"
#include "services/reports/report_service.h"

// The report folders, with the business's "report_folders" box filled by
// every grid the server answers.
class ReportFolderService : public ReportService<ReportFolder> {
public:
    ReportFolderService();

    // The server's folders (each also boxed), or on any failure every boxed
    // folder in id order, passive ones included.
    QCoro::Task<std::vector<ReportFolder>> grid(RequestGrid grid);
};
