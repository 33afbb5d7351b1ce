/*
 * Splits a group path into business, module and role, and joins them again as text.
 */
#include "models/admin/hierarchical_role.h"

#include <QStringList>

std::optional<HierarchicalRole> HierarchicalRole::fromPath(const QString& path) {
    const QString prefix = QStringLiteral("/") + QLatin1String(kBusinessPrefix);
    if (!path.startsWith(prefix)) {
        return std::nullopt;
    }
    // The leading slash yields an empty first piece, so the business sits at index 1:
    // "/BUSINESS_7/hr/admin" gives four pieces, "/BUSINESS_7/admin" three.
    const QStringList pieces = path.split(QLatin1Char('/'));
    QString business = pieces.at(1);
    business.remove(QLatin1String(kBusinessPrefix));
    if (pieces.size() == 4) {
        return HierarchicalRole{business, pieces.at(2), pieces.at(3)};
    }
    if (pieces.size() == 3) {
        return HierarchicalRole{business, QString(), pieces.at(2)};
    }
    return std::nullopt;
}

QString HierarchicalRole::describe() const {
    return businessId + QLatin1Char('/') + module + QLatin1Char('/') + role;
}
