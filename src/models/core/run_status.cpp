/*
 * Maps run status codes to user texts; matching is exact, so "success" in lower case is shown
 * unchanged.
 */
#include "models/core/run_status.h"

QString runStatusLabel(const std::optional<QString>& status) {
    if (!status || status->isEmpty()) {
        return QStringLiteral("?");
    }
    if (*status == u"SUCCESS") {
        return QStringLiteral("Başarılı");
    }
    if (*status == u"FAILED") {
        return QStringLiteral("Başarısız");
    }
    if (*status == u"RUNNING") {
        return QStringLiteral("Çalışıyor");
    }
    return *status;
}
