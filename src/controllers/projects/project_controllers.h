// The lists of the software-project records, one controller per record type
// for the whole process. The environment, dependency, history and question
// lists hold the records of the project whose page loaded them last.
#pragma once

#include <QString>

#include "controllers/insurance/insurance_crud_controller.h"
#include "models/projects/project_records.h"

class SoftwareProjectController : public InsuranceCrudController<SoftwareProject> {
public:
    SoftwareProjectController();
};

class ProjectEnvironmentController : public InsuranceCrudController<ProjectEnvironment> {
public:
    ProjectEnvironmentController();

    // The name of the listed environment with that id; "-" when none is
    // listed or it has no name. Never loads.
    QString nameOf(const std::optional<QString>& environmentId) const;
};

class ProjectHistoryController : public InsuranceCrudController<ProjectHistoryEntry> {
public:
    ProjectHistoryController();
};

class ProjectDependencyController : public InsuranceCrudController<ProjectDependency> {
public:
    ProjectDependencyController();
};

class ProjectFaqController : public InsuranceCrudController<ProjectFaq> {
public:
    ProjectFaqController();
};

// Registers the five controllers, unless a SoftwareProjectController is
// registered already.
void registerProjectControllers();
