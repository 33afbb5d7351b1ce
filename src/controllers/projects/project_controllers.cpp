/*
 * Sets up the record lists of software projects on top of a shared CRUD base. Each constructor
 * builds its own typed service from a path and a box name and hands it to the base with a field
 * name and a sign. Registration then puts one instance of each controller into the global
 * registry, which owns them from there on.
 */
#include "controllers/projects/project_controllers.h"

#include <memory>

#include "util/registry.h"

namespace {

// The caller receives sole ownership of the service. Both strings are read as Latin-1, so pass
// plain ASCII literals.
template <typename T>
std::unique_ptr<InsuranceCrudService<T>> projectService(const char* path, const char* boxName) {
    return std::make_unique<InsuranceCrudService<T>>(QString::fromLatin1(path),
                                                     QString::fromLatin1(boxName));
}

}  // namespace

SoftwareProjectController::SoftwareProjectController()
    : InsuranceCrudController(projectService<SoftwareProject>("software-project", "software_projects"),
                              "name", 1) {}

ProjectEnvironmentController::ProjectEnvironmentController()
    : InsuranceCrudController(
          projectService<ProjectEnvironment>("project-environment", "project_environments"), "name",
          1) {}

// Scans the list from the front and stops at the first matching id, even when that record has no
// name to show.
QString ProjectEnvironmentController::nameOf(const std::optional<QString>& environmentId) const {
    if (environmentId) {
        for (const ProjectEnvironment& environment : items().items()) {
            if (environment.id == environmentId) {
                const std::optional<QString> name = environment.name();
                // An empty name counts as a missing one, so the caller gets text to display in
                // either case.
                return name && !name->isEmpty() ? *name : QStringLiteral("-");
            }
        }
    }
    return QStringLiteral("-");
}

ProjectHistoryController::ProjectHistoryController()
    : InsuranceCrudController(
          projectService<ProjectHistoryEntry>("project-history", "project_history_entries"),
          "entryDate", -1) {}

ProjectDependencyController::ProjectDependencyController()
    : InsuranceCrudController(
          projectService<ProjectDependency>("project-dependency", "project_dependencies"), "name",
          1) {}

ProjectFaqController::ProjectFaqController()
    : InsuranceCrudController(projectService<ProjectFaq>("project-faq", "project_faqs"),
                              "createTime", 1) {}

void registerProjectControllers() {
    Registry& registry = Registry::global();
    // One check stands for the whole group, which is put together below. A second call therefore
    // leaves the existing controllers, and the lists they hold, in place.
    if (registry.has<SoftwareProjectController>()) {
        return;
    }
    registry.put<SoftwareProjectController>(std::make_unique<SoftwareProjectController>());
    registry.put<ProjectEnvironmentController>(std::make_unique<ProjectEnvironmentController>());
    registry.put<ProjectHistoryController>(std::make_unique<ProjectHistoryController>());
    registry.put<ProjectDependencyController>(std::make_unique<ProjectDependencyController>());
    registry.put<ProjectFaqController>(std::make_unique<ProjectFaqController>());
}
