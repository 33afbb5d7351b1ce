#pragma once

#include "controllers/core/list_loads.h"
#include "controllers/core/record_controller.h"
#include "services/cms/cms_services.h"

// The site list from which every content screen lets the user choose a site:
// the active sites, up to 1000, by name.
class SiteConfigController : public RecordController<SiteConfig> {
public:
    SiteConfigController();  // finds the service in the registry

    const RxList<SiteConfig>& siteConfigs() const { return records; }

    // The request of every site list.
    static RequestGrid siteListRequest();
    static QString loadFailedText();

protected:
    RequestGrid listRequest() const override { return siteListRequest(); }
};

// A controller's own copy of the site list, loaded beside its records; the
// owner's loading flag is set while it loads.
class SiteChoices {
public:
    explicit SiteChoices(Rx<bool>& isLoading);

    RxList<SiteConfig> siteConfigs;

    // Never raises; a failure is shown over `context` while it is there.
    QCoro::Task<> load(QWidget* context);
    // Empties the list; a load still on its way fills nothing (the owner's
    // scope ended).
    void drop();

private:
    SiteConfigService& m_sites;
    ListLoads m_loads;
};
