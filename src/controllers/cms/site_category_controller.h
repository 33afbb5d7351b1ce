#pragma once

#include <QString>

#include "controllers/cms/site_config_controller.h"

// The category screen's state: the categories of the chosen site (of every
// site when none is chosen) whose name holds the search text, by name, and
// the screen's own copy of the site list.
class SiteCategoryController : public RecordController<Category> {
public:
    SiteCategoryController();  // finds both services in the registry

    const RxList<Category>& categories() const { return records; }
    RxList<SiteConfig>& siteConfigs() { return m_sites.siteConfigs; }

    Rx<QString> selectedSiteId;  // empty: no site chosen
    Rx<QString> searchText;

    QCoro::Task<> gridSiteConfig(QWidget* context) { return m_sites.load(context); }

protected:
    RequestGrid listRequest() const override;
    void dropOwnState() override;

private:
    SiteChoices m_sites{isLoading};
};
