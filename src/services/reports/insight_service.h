// The server's analysis of a business: its insights, the day-by-day key
// figures and the order to run the analysis now. Online only: nothing is
// kept; a status other than the expected one is an ApiException.
#pragma once

#include <QCoroTask>
#include <QString>

#include <vector>

#include "models/report/business_insight.h"
#include "util/json.h"

class InsightService {
public:
    QCoro::Task<std::vector<BusinessInsight>> fetch(QString businessId);
    // The rows as the server sent them (each must be an object), oldest first.
    QCoro::Task<std::vector<Json>> kpiHistory(QString businessId, int days);
    // Accepted with 200 or 202; the answer's body is not read.
    QCoro::Task<> runNow(QString businessId);

    static QString insightsPath(const QString& businessId);
    static QString kpiHistoryPath(const QString& businessId, int days);
    static QString runPath(const QString& businessId);
};
