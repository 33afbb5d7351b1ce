/*
 * One function builds the descriptor the content services share, so a change to its wait, scope or
 * missing-record rule reaches them together. The constructors supply only path, box name and
 * entity type.
 */
#include "services/cms/cms_services.h"

EntityDescriptor CmsServices::descriptor(const char* path, const char* boxName,
                                         const char* entityType) {
    // The arguments are read as Latin-1, so the literals passed in should stay within ASCII to
    // arrive unchanged.
    return {.path = QLatin1String(path),
            .boxName = QLatin1String(boxName),
            .scope = BoxScope::Business,
            .entityType = QLatin1String(entityType),
            .writeWait = WriteWait::Request,
            .reconcilesLateWrites = false,
            .onMissingRecord = MissingRecord::FromBox};
}

SiteConfigService::SiteConfigService()
    : EntityService(CmsServices::descriptor("/cms-client-site-config", "site_configs",
                                            "SiteConfig")) {}

SiteCategoryService::SiteCategoryService()
    : EntityService(CmsServices::descriptor("/cms-client-category", "site_categories",
                                            "Category")) {}

SiteParameterService::SiteParameterService()
    : EntityService(CmsServices::descriptor("/cms-client-parameter", "site_parameters",
                                            "Parameter")) {}
