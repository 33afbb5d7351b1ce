// The server's daily digests: one business's digest, the month behind its
// revenue figure and a new AI commentary. No state; each call asks the
// registered session's client, and the business asked about travels in the
// query and in the businessId header (it need not be the selected one). Any other status than the ones
// named is an ApiException; a failed or timed-out request, or an answer that
// does not read, reaches the caller as its error.
#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

#include "models/report/daily_digest.h"
#include "util/date_time.h"

class DailyDigestService {
public:
    // GET "/daily-digest?businessId=<id>", answered 200.
    QCoro::Task<DailyDigestResponse> fetch(QString businessId);
    // GET "/daily-digest/revenue-details?businessId=<id>[&date=<yyyy-MM-dd>]",
    // answered 200.
    QCoro::Task<RevenueDetails> fetchRevenueDetails(QString businessId,
                                                    std::optional<DateTime> date);
    // POST "/daily-digest/ai-requeue?businessId=<id>[&date=<yyyy-MM-dd>]"
    // without a body, answered 200 or 202.
    QCoro::Task<> requeueAi(QString businessId, std::optional<DateTime> date);

    // The path with the business's id form-encoded and, when given, the
    // calendar day of `date` in that value's own zone.
    static QString pathFor(const QString& fixedPath, const QString& businessId,
                           const std::optional<DateTime>& date);
};
