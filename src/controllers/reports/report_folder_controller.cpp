/*
 * Keeps report folders as one flat list and works out the tree from their parent ids whenever
 * subfolders or the path are asked for, so no separate tree has to be kept in step. currentFolder
 * is a copy of one folder; it decides what is shown and also supplies the parent of new folders.
 * Loads apply only if still the latest, and writes change the list only after the service has
 * answered with a record.
 */
#include "controllers/reports/report_folder_controller.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

#include "controllers/reports/report_write.h"
#include "services/reports/report_authz.h"
#include "services/reports/report_folder_service.h"
#include "util/registry.h"

namespace {

bool isEmpty(const std::optional<QString>& text) {
    return !text || text->isEmpty();
}

}  // namespace

ReportFolderController::ReportFolderController()
    : ReportFolderController(Registry::global().find<ReportFolderService>()) {}

ReportFolderController::ReportFolderController(ReportFolderService& service)
    : ScopedState(StateScope::Business), m_service(service) {}

void ReportFolderController::dropScopedState() {
    m_loads.abandon();
    folders.clear();
    pageMode.set(PageMode::List);
    currentFolder.set(std::nullopt);
}

QCoro::Task<> ReportFolderController::loadAll(QWidget* context) {
    QPointer<QWidget> shownOver(context);
    const uint64_t ticket = m_loads.begin();
    try {
        std::vector<ReportFolder> loaded = co_await m_service.grid(RequestGrid::activeByName(500));
        if (m_loads.isLatest(ticket)) {
            folders.replaceAll(std::move(loaded));
        }
    } catch (...) {
        if (m_loads.isLatest(ticket)) {
            reportFailure(shownOver, QStringLiteral("Klasörler yüklenemedi."));
        }
    }
    m_loads.end();
}

std::vector<ReportFolder> ReportFolderController::currentSubfolders() const {
    const std::optional<ReportFolder>& current = currentFolder();
    std::vector<ReportFolder> shown;
    if (current) {
        for (const ReportFolder& folder : folders()) {
            if (folder.parentFolderId == current->id) {
                shown.push_back(folder);
            }
        }
    } else {
        // A folder whose parent isn't in the list would otherwise be reachable from nowhere. With
        // A (no parent), B (parent A) and C (parent X, not loaded), the root shows A and C, while
        // B appears inside A. The ids are gathered first, since a parent may come after its child
        // in the list.
        QSet<QString> loaded;
        for (const ReportFolder& folder : folders()) {
            if (folder.id) {
                loaded.insert(*folder.id);
            }
        }
        for (const ReportFolder& folder : folders()) {
            if (isEmpty(folder.parentFolderId) || !loaded.contains(*folder.parentFolderId)) {
                shown.push_back(folder);
            }
        }
    }
    // Stable, so folders that nameBefore ranks as equal keep their list order.
    std::stable_sort(shown.begin(), shown.end(), ReportFolder::nameBefore);
    return shown;
}

// Walks up from the current folder, putting each parent in front. With C in B and B in A, the path
// grows as C, then B C, then A B C. If A and B name each other as parent and A is current, the
// walk gives B A and stops on meeting A again; without onPath it would never end.
std::vector<ReportFolder> ReportFolderController::breadcrumbs() const {
    std::vector<ReportFolder> path;
    QSet<QString> onPath;
    std::optional<ReportFolder> folder = currentFolder();
    while (folder) {
        if (folder->id) {
            if (onPath.contains(*folder->id)) {
                break;  // the parents loop back: the way is complete
            }
            onPath.insert(*folder->id);
        }
        path.insert(path.begin(), *folder);
        if (isEmpty(folder->parentFolderId)) {
            break;
        }
        const QString parentId = *folder->parentFolderId;
        const auto& all = folders();
        const auto parent = std::find_if(all.begin(), all.end(), [&parentId](const ReportFolder& f) {
            return f.id == parentId;
        });
        folder = parent == all.end() ? std::nullopt : std::optional<ReportFolder>(*parent);
    }
    return path;
}

void ReportFolderController::enterFolder(std::optional<ReportFolder> folder) {
    currentFolder.set(std::move(folder));
}

void ReportFolderController::goToRoot() {
    currentFolder.set(std::nullopt);
}

bool ReportFolderController::canCreateDefinitionIn(const std::optional<ReportFolder>& folder) const {
    return ReportAuthz::canEditFolder(folder ? folder->id : std::nullopt);
}

QCoro::Task<bool> ReportFolderController::saveRecord(QWidget* context, ReportFolder folder) {
    folder.passive = false;
    // A parent given by the caller wins; at the root, or when the current folder has no id, the
    // parent stays unset. This is settled before the wait, so moving to another folder meanwhile
    // doesn't change where the new one goes.
    if (isEmpty(folder.parentFolderId) && currentFolder() && currentFolder()->id) {
        folder.parentFolderId = currentFolder()->id;
    }
    const ScopeTicket ticket = scopeTicket();
    QCoro::Task<std::optional<ReportFolder>> call = m_service.post(std::move(folder));
    const std::optional<ReportFolder> saved =
        co_await reportWrite(std::move(call), QPointer<QWidget>(context),
                             QStringLiteral("Klasör oluşturuldu."),
                             QStringLiteral("Klasör oluşturulamadı."));
    if (!saved) {
        co_return false;
    }
    if (ticket.stillCurrent()) {
        folders.append(*saved);
        pageMode.set(PageMode::List);
    }
    co_return true;
}

QCoro::Task<bool> ReportFolderController::updateRecord(QWidget* context, ReportFolder folder) {
    QCoro::Task<std::optional<ReportFolder>> call = m_service.put(std::move(folder));
    const std::optional<ReportFolder> saved = co_await reportWrite(
        std::move(call), QPointer<QWidget>(context), QStringLiteral("Klasör güncellendi."),
        QStringLiteral("Güncelleme başarısız."));
    if (!saved) {
        co_return false;
    }
    for (size_t i = 0; i < folders.size(); ++i) {
        if (folders.at(i).id == saved->id) {
            folders.replaceAt(i, *saved);
            break;
        }
    }
    // currentFolder is a separate copy and breadcrumbs() starts from it, so without this the path
    // would still end in the old name.
    if (currentFolder() && currentFolder()->id == saved->id) {
        currentFolder.set(*saved);
    }
    pageMode.set(PageMode::List);
    co_return true;
}

QCoro::Task<bool> ReportFolderController::deleteRecord(QWidget* context, QString id) {
    QCoro::Task<std::optional<ReportFolder>> call = m_service.deleteById(id);
    const std::optional<ReportFolder> deleted =
        co_await reportWrite(std::move(call), QPointer<QWidget>(context),
                             QStringLiteral("Klasör silindi."), QStringLiteral("Silme başarısız."));
    if (!deleted) {
        co_return false;
    }
    // Only this entry goes. Its loaded subfolders stay in the list and, with their parent missing,
    // show at the root.
    folders.removeIf([&id](const ReportFolder& f) { return f.id == id; });
    if (currentFolder() && currentFolder()->id == id) {
        currentFolder.set(std::nullopt);
    }
    co_return true;
}
