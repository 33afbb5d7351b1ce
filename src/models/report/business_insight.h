// One finding of the server's analysis of a business.
#pragma once

#include <QString>

#include "util/json.h"

struct BusinessInsight {
    static constexpr const char* kWarning = "WARNING";

    QString severity = QStringLiteral("INFO");
    QString title;
    QString message;

    // Absent or null values take the defaults ("INFO", empty texts); a value
    // that is not a text throws JsonError.
    static BusinessInsight fromJson(const Json& json);
    // Only exactly "WARNING" is shown differently.
    bool isWarning() const { return severity == QLatin1String(kWarning); }
    bool operator==(const BusinessInsight&) const = default;
};
