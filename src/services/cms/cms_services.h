// The four content services: members of the entity-service family whose
// writes wait for the request's own limit before they are journaled, and
// whose getById answers from the box on any other status, a 404 included.
#pragma once

#include "models/cms/category.h"
#include "models/cms/parameter.h"
#include "models/cms/site_config.h"
#include "services/core/entity_service.h"

namespace CmsServices {

// The content members' descriptor: business boxes, "sync_journal".
EntityDescriptor descriptor(const char* path, const char* boxName, const char* entityType);

}  // namespace CmsServices

class SiteConfigService : public EntityService<SiteConfig> {
public:
    SiteConfigService();
};

class SiteCategoryService : public EntityService<Category> {
public:
    SiteCategoryService();
};

class SiteParameterService : public EntityService<Parameter> {
public:
    SiteParameterService();
};
