/*
 * Lists the visibility values and gives their Turkish labels.
 */
#include "models/media/media_visibility.h"

QStringList MediaVisibility::all() {
    return {kPrivate, kBusiness, kCorporation, kPublic};
}

QString MediaVisibility::label(const QString& value) {
    if (value == kPrivate) {
        return QStringLiteral("Özel");
    }
    if (value == kBusiness) {
        return QStringLiteral("İşletme");
    }
    if (value == kCorporation) {
        return QStringLiteral("Şirket");
    }
    if (value == kPublic) {
        return QStringLiteral("Herkese Açık");
    }
    // The comparisons are case-sensitive, so "private" ends here and is shown as it came.
    return value;
}
