// The generic record page set up for each project record type: the project
// list and the four tabs of a project (environments, dependencies, history,
// questions), with their fields, search, rows and permissions.
#pragma once

#include <QString>

#include <functional>

#include "models/projects/project_records.h"
#include "widgets/insurance/insurance_crud_page.h"

class ProjectEnvironmentController;

using SoftwareProjectPage = InsuranceCrudPage<SoftwareProject>;
using ProjectEnvironmentPage = InsuranceCrudPage<ProjectEnvironment>;
using ProjectHistoryPage = InsuranceCrudPage<ProjectHistoryEntry>;
using ProjectFaqPage = InsuranceCrudPage<ProjectFaq>;

// The project rights for the business selected at the moment of the call.
bool projectCanEdit();
bool projectCanDelete();

// `onOpen` runs when a project's row is tapped.
InsuranceCrudPageSetup<SoftwareProject> projectListSetup(
    std::function<void(const SoftwareProject&)> onOpen);
InsuranceCrudPageSetup<ProjectEnvironment> projectEnvironmentSetup(const QString& projectId);
// `context` shows a failed load of the environments (none: nothing shown).
InsuranceCrudPageSetup<ProjectDependency> projectDependencySetup(
    const QString& projectId, ProjectEnvironmentController& environments,
    std::function<QWidget*()> context);
InsuranceCrudPageSetup<ProjectHistoryEntry> projectHistorySetup(const QString& projectId);
InsuranceCrudPageSetup<ProjectFaq> projectFaqSetup(const QString& projectId);

// The dependency list, built again whenever the environment list changes so
// that its environment tags follow it.
class ProjectDependencyPage : public InsuranceCrudPage<ProjectDependency> {
public:
    ProjectDependencyPage(InsuranceCrudController<ProjectDependency>& controller,
                          ProjectEnvironmentController& environments,
                          InsuranceCrudPageSetup<ProjectDependency> setup,
                          QWidget* parent = nullptr);
};
