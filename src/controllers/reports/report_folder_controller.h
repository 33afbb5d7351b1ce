#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

#include "controllers/core/list_loads.h"
#include "controllers/core/page_mode.h"
#include "models/report/report_folder.h"
#include "util/observable.h"
#include "util/scoped_state.h"

class ReportFolderService;

// The folder tree of the report library as one flat list, the folder shown
// (none: the root) and the way up to it. Every operation tells its outcome
// over the screen given as its context while that is still shown.
class ReportFolderController : public ScopedState {
public:
    // Looks the service up in the registry.
    ReportFolderController();
    explicit ReportFolderController(ReportFolderService& service);

    RxList<ReportFolder> folders;
    Rx<bool> isLoading{false};
    Rx<PageMode> pageMode{PageMode::List};
    Rx<std::optional<ReportFolder>> currentFolder;

    // Every folder that is not passive, by name, at most 500. Never raises;
    // a failure keeps the list. The current folder stays as it is.
    QCoro::Task<> loadAll(QWidget* context);

    // The folders inside the current one; at the root also those whose
    // parent is not loaded. By name, in code-unit order.
    std::vector<ReportFolder> currentSubfolders() const;
    // From the top of the tree down to the current folder; empty at the root.
    // Stops at a parent that is not loaded or already on the way.
    std::vector<ReportFolder> breadcrumbs() const;
    void enterFolder(std::optional<ReportFolder> folder);
    void goToRoot();
    // Whether the user may add definitions to the folder (at the root only a
    // global administrator may).
    bool canCreateDefinitionIn(const std::optional<ReportFolder>& folder) const;

    // Creates the folder (not passive; inside the current folder unless it
    // names a parent) and appends it.
    QCoro::Task<bool> saveRecord(QWidget* context, ReportFolder folder);
    QCoro::Task<bool> updateRecord(QWidget* context, ReportFolder folder);
    // Drops the folder; the browser goes to the root when it was shown.
    QCoro::Task<bool> deleteRecord(QWidget* context, QString id);

protected:
    void dropScopedState() override;

private:
    ReportFolderService& m_service;
    ListLoads m_loads{isLoading};
};
