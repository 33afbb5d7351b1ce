#pragma once

#include <QCoroTask>
#include <QString>

#include "util/date_time.h"
#include "util/json.h"

// The server's month draft of daily targets, its AI comment job and the
// draft's apply. Online only: each call needs the server, any status but 200
// is an ApiException, and the answer is the JSON object as sent.
class TargetDraftService {
public:
    // "2024-03": the year and the two-digit month of `month` (as held).
    static QString monthKey(const DateTime& month);

    QCoro::Task<Json> draft(QString monthKey);
    QCoro::Task<Json> aiComment(QString jobId);
    // {"items": items}; the counts of created, updated and skipped days.
    QCoro::Task<Json> apply(Json items);
};
