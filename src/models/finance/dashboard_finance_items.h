// The dashboard's finance rows: the server's latest exchange rates and the
// business's accounting and tax reminders.
#pragma once

#include <QString>

#include <optional>

#include "util/json.h"

struct ExchangeRateItem {
    QString currencyCode;
    double rate = 0;
    std::optional<double> changePercent;

    // Missing or null values take the defaults; a value of another kind
    // throws JsonError.
    static ExchangeRateItem fromJson(const Json& json);
};

struct ReminderItem {
    QString type;
    QString severity = QStringLiteral("INFO");
    QString message;

    static constexpr const char* kWarning = "WARNING";

    // Missing or null values take the defaults; a value that is not a text
    // throws JsonError.
    static ReminderItem fromJson(const Json& json);
    // Exactly "WARNING"; any other severity is shown as information.
    bool isWarning() const { return severity == QLatin1String(kWarning); }
};
