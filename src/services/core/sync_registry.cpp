/*
 * Turns a journaled record type and its action into the server path the command is sent to.
 * requestPath looks the type up through getEndpoint, then adds the id, adds a create suffix or
 * leaves the endpoint bare, depending on the action. The tables are filled on first use and only
 * read afterwards, so calls may come in any order. A type without an endpoint gives nothing, and
 * the caller has to handle that.
 */
#include "services/core/sync_registry.h"

#include <QHash>

#include "models/core/local_command.h"
#include "util/http/api_path.h"

namespace {

const QHash<QString, QString>& syncEndpoints() {
    static const QHash<QString, QString> endpoints{
        {u"Asset"_qs, u"/asset"_qs},
        {u"AssetFault"_qs, u"/asset-fault"_qs},
        {u"AttendanceLog"_qs, u"/attendance-log"_qs},
        {u"Business"_qs, u"/business"_qs},
        {u"BusinessRevenueHour"_qs, u"/business-revenue-hour"_qs},
        {u"BusinessRevenueTracking"_qs, u"/business-revenue-tracking"_qs},
        {u"BusinessTarget"_qs, u"/business-target"_qs},
        {u"Category"_qs, u"/cms-client-category"_qs},
        {u"Corporation"_qs, u"/corporation"_qs},
        {u"Customer"_qs, u"/customer"_qs},
        {u"Order"_qs, u"/order"_qs},
        {u"Sale"_qs, u"/sale"_qs},
        {u"Employee"_qs, u"/employee"_qs},
        {u"EmployeeDeviceRole"_qs, u"/employee-device-role"_qs},
        {u"EmployeeWorkSchedule"_qs, u"/employee-work-schedule"_qs},
        {u"ExpenseCategory"_qs, u"/expense-category"_qs},
        {u"Invoice"_qs, u"/invoice"_qs},
        {u"InvoiceContact"_qs, u"/invoice-contact"_qs},
        {u"InventoryItem"_qs, u"/inventory-item"_qs},
        {u"InventoryRequest"_qs, u"/inventory-request"_qs},
        {u"InventorySupplyRoute"_qs, u"/inventory-supply-route"_qs},
        {u"Parameter"_qs, u"/cms-client-parameter"_qs},
        {u"PdksDevice"_qs, u"/pdks-device"_qs},
        {u"PdksSetting"_qs, u"/pdks-setting"_qs},
        {u"Post"_qs, u"/cms-client-post"_qs},
        {u"SiteConfig"_qs, u"/cms-client-site-config"_qs},
        {u"User"_qs, u"/users"_qs},
    };
    return endpoints;
}

const QHash<QString, QString>& syncCreateSuffixes() {
    static const QHash<QString, QString> suffixes{{u"EmployeeDeviceRole"_qs, u"/assign"_qs}};
    return suffixes;
}

bool syncUpdateCarriesId(const QString& entityType) {
    return entityType == u"User";
}

}  // namespace

std::optional<QString> SyncRegistry::getEndpoint(const QString& entityType) {
    // The lookup is exact and case-sensitive: "Asset" is found, "asset" is not.
    const auto it = syncEndpoints().constFind(entityType);
    if (it == syncEndpoints().cend()) {
        return std::nullopt;
    }
    return *it;
}

std::optional<QString> SyncRegistry::requestPath(const QString& entityType, const QString& action,
                                                 const QString& id) {
    const std::optional<QString> endpoint = getEndpoint(entityType);
    if (!endpoint) {
        return std::nullopt;
    }
    // Every delete names its record in the path, but among updates only those of User do: User "7"
    // is updated at /users/7, an Asset at plain /asset.
    if (action == QLatin1String(LocalCommand::kDelete) ||
        (action == QLatin1String(LocalCommand::kUpdate) && syncUpdateCarriesId(entityType))) {
        return ApiPath(*endpoint).segment(id).toString();
    }
    if (action == QLatin1String(LocalCommand::kUpdate)) {
        return endpoint;
    }
    // value() gives an empty string for a type without a suffix, so an Order is created at /order
    // and an EmployeeDeviceRole at /employee-device-role/assign.
    return *endpoint + syncCreateSuffixes().value(entityType);
}

bool SyncRegistry::answersWithText(const QString& entityType) {
    return entityType == QLatin1String("User");
}
