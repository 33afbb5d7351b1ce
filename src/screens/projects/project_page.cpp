/*
 * Shows the project list inside a titled scaffold, where a tapped row comes back through the
 * callback given to projectListSetup to openProject, which pushes a fresh detail page on the
 * enclosing navigator.
 */
#include "screens/projects/project_page.h"

#include <QVBoxLayout>

#include "controllers/projects/project_controllers.h"
#include "screens/projects/project_detail_page.h"
#include "util/registry.h"
#include "widgets/app_navigator.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/core/enclosing_navigator.h"
#include "widgets/oskendale_page_route.h"
#include "widgets/records/record_page.h"
#include "widgets/theme_toggle_button.h"

ProjectPage::ProjectPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("projectPage"));
    m_list = new SoftwareProjectPage(
        Registry::global().find<SoftwareProjectController>(),
        projectListSetup([this](const SoftwareProject& project) { openProject(project); }));
    auto* scaffold = new AppScreenScaffold(QStringLiteral("Projeler"), m_list);
    scaffold->addBarAction(new ThemeToggleButton);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);
    // The list's cards go a few a turn once the screen is left.
    RecordPage::consentThroughPages(this);
}

void ProjectPage::openProject(const SoftwareProject& project) {
    if (!project.id) {
        return;
    }
    // The detail page is created only once a navigator is found, so a tap without one does nothing
    // and leaves no unowned widget behind.
    if (AppNavigator* navigator = enclosingNavigator(this)) {
        navigator->pushRoute(new OskendalePageRoute(new ProjectDetailPage(project)));
    }
}
