#pragma once

#include <QWidget>

#include "screens/projects/project_setups.h"

class SoftwareProjectController;

// "Projeler": every project of the selected business; a tapped project opens
// its detail page.
class ProjectPage : public QWidget {
    Q_OBJECT

public:
    explicit ProjectPage(QWidget* parent = nullptr);

    SoftwareProjectPage* list() const { return m_list; }

private:
    void openProject(const SoftwareProject& project);

    SoftwareProjectPage* m_list;
};
