/*
 * Defines the shared request for site lists and the loader that other controllers embed for their
 * own copy. SiteChoices::load() takes a ticket before it waits, and only the holder of the latest
 * ticket may fill the list or show an error.
 */
#include "controllers/cms/site_config_controller.h"

#include <QPointer>

#include "util/registry.h"

namespace {

SiteConfigService& registeredSites() {
    return Registry::global().find<SiteConfigService>();
}

}  // namespace

SiteConfigController::SiteConfigController()
    : RecordController(registeredSites(), loadFailedText()) {}

RequestGrid SiteConfigController::siteListRequest() {
    RequestGrid grid;
    grid.filters = std::vector<FilterParam>{FilterParam::notPassive()};
    grid.page = 0;
    grid.pageSize = 1000;
    grid.sortField = "siteName";
    grid.sortOrder = 1;
    return grid;
}

QString SiteConfigController::loadFailedText() {
    return QStringLiteral("Siteler yüklenirken bir sorun oluştu.");
}

SiteChoices::SiteChoices(Rx<bool>& isLoading) : m_sites(registeredSites()), m_loads(isLoading) {}

void SiteChoices::drop() {
    // Leaves the running count as it is: each outdated load still reaches its own end().
    m_loads.supersede();
    siteConfigs.clear();
}

QCoro::Task<> SiteChoices::load(QWidget* context) {
    const uint64_t ticket = m_loads.begin();
    QPointer<QWidget> shownOver(context);
    try {
        std::vector<SiteConfig> sites =
            co_await m_sites.grid(SiteConfigController::siteListRequest());
        if (m_loads.isLatest(ticket)) {
            siteConfigs.replaceAll(std::move(sites));
        }
    } catch (...) {
        if (m_loads.isLatest(ticket) && shownOver) {
            showApiError(shownOver, std::current_exception(),
                         SiteConfigController::loadFailedText());
        }
    }
    // Pairs with begin() after success, failure and an outdated answer alike; a skipped call would
    // leave the owner's loading flag set.
    m_loads.end();
}
