#pragma once

#include <QCoroTask>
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
    // The holidays of a year in the server's order.
    QCoro::Task<std::vector<Json>> list(int year);
    // Creates (no id) or replaces a holiday; only the day of `date` is sent.
    QCoro::Task<> save(std::optional<QString> id, DateTime date, QString name, bool closed);
    // 200 and 204 both count as deleted.
    QCoro::Task<> remove(QString id);
    // Adds the year's fixed-date holidays; how many were added (0 when the
    // answer does not say).
    QCoro::Task<int64_t> seedFixed(int year);
};
