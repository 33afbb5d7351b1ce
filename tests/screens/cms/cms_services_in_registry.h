// The site, category and post services in the registry while a content
// fixture lives.
#pragma once

#include "services/cms/cms_services.h"
#include "services/cms/post_service.h"
#include "util/registry.h"

struct CmsServicesInRegistry {
    SiteConfigService siteService;
    SiteCategoryService categoryService;
    PostService postService;
    Registry::ScopedOverride<SiteConfigService> sitesIn{siteService};
    Registry::ScopedOverride<SiteCategoryService> categoriesIn{categoryService};
    Registry::ScopedOverride<PostService> postsIn{postService};
};
