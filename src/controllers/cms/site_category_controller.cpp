/*
 * Builds the request for one alphabetical list of up to 1000 categories, which the base class
 * sends and stores; an empty site or search text adds no filter, so both empty means every
 * category that is not passive.
 */
#include "controllers/cms/site_category_controller.h"

#include "util/registry.h"

SiteCategoryController::SiteCategoryController()
    : RecordController(Registry::global().find<SiteCategoryService>(),
                       QStringLiteral("Kategoriler yüklenirken bir sorun oluştu.")) {}

RequestGrid SiteCategoryController::listRequest() const {
    std::vector<FilterParam> filters{FilterParam::notPassive()};
    if (!selectedSiteId().isEmpty()) {
        filters.push_back({"siteConfig.id", "equal", {selectedSiteId().toStdString()}});
    }
    if (!searchText().isEmpty()) {
        filters.push_back({"name", "like", {QString(u'%' + searchText() + u'%').toStdString()}});
    }
    RequestGrid grid;
    grid.filters = std::move(filters);
    grid.page = 0;
    grid.pageSize = 1000;
    grid.sortField = "name";
    grid.sortOrder = 1;
    return grid;
}

void SiteCategoryController::dropOwnState() {
    selectedSiteId.set(QString());
    searchText.set(QString());
    // Also outdates a site load still on its way.
    m_sites.drop();
}
