/*
 * Answers the page's permission questions by asking BusinessRoleAuthz whether one of the listed
 * roles is held in the asset module.
 */
#include "services/assets/asset_authz.h"

#include "config/app_modules.h"
#include "util/business_role_authz.h"

namespace {

bool assetRole(const std::optional<QString>& businessId, const QStringList& roles) {
    // An absent business is passed on as an empty id, so hasRole decides that case too.
    return BusinessRoleAuthz::hasRole(AppModules::kAssetManager, businessId.value_or(QString()),
                                      roles);
}

}  // namespace

bool AssetAuthz::canEdit(const std::optional<QString>& businessId) {
    return assetRole(businessId, {u"Admin"_qs, u"Editor"_qs});
}

bool AssetAuthz::canDelete(const std::optional<QString>& businessId) {
    return assetRole(businessId, {u"Admin"_qs});
}
