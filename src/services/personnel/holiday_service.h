#pragma once

#include <QCoroTask>
#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "util/date_time.h"
#include "util/json.h"

// The business's public holidays on the server: plain objects with "id",
// "date" (yyyy-MM-dd), "name" and "closed". Online only: no box, no journal;
// any status but success raises ApiException. Made by each user.
class HolidayService {
public:
    // The holidays of a year by day, earliest first (the server keeps its own
    // order); those without a readable day come last.
    QCoro::Task<std::vector<Json>> list(int year);
    // The day of a holiday's "date"; none when it is not a day.
    static std::optional<QDate> day(const Json& holiday);
    // Creates (no id) or replaces a holiday; only the day of `date` is sent.
    QCoro::Task<> save(std::optional<QString> id, DateTime date, QString name, bool closed);
    // 200 and 204 both count as deleted.
    QCoro::Task<> remove(QString id);
    // Adds the year's fixed-date holidays; how many were added (0 when the
    // answer does not say).
    QCoro::Task<int64_t> seedFixed(int year);
};
