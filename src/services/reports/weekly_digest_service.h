// The server's weekly comparison of one business. Online only: nothing is
// kept, any status but 200 is an ApiException and an unreadable answer a
// JsonError.
#pragma once

#include <QCoroTask>
#include <QString>

#include "models/report/weekly_digest.h"

class WeeklyDigestService {
public:
    QCoro::Task<WeeklyDigestResponse> fetch(QString businessId);

    // "/weekly-digest?businessId=" and the id as a query component.
    static QString pathFor(const QString& businessId);
};
