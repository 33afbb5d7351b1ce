#pragma once

#include <QString>

#include "controllers/cms/site_config_controller.h"

// The parameter screen's state: the blocks of the chosen site by their order
// number, and the screen's own copy of the site list. Without a chosen site
// nothing is asked and the list is empty.
class SiteParameterController : public RecordController<Parameter> {
public:
    SiteParameterController();  // finds both services in the registry

    const RxList<Parameter>& parameters() const { return records; }
    RxList<SiteConfig>& siteConfigs() { return m_sites.siteConfigs; }

    Rx<QString> selectedSiteId;  // empty: no site chosen

    // Without a site: empties the list and, once the current frame is drawn,
    // asks for a site over `context` while it is there.
    QCoro::Task<> grid(QWidget* context) override;
    QCoro::Task<> gridSiteConfig(QWidget* context) { return m_sites.load(context); }

    static QString chooseSiteText();

protected:
    RequestGrid listRequest() const override;
    void dropOwnState() override;

private:
    SiteChoices m_sites{isLoading};
};
