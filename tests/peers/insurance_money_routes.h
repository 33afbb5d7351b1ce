#pragma once

#include <optional>
#include <string>
#include <vector>

#include "peers/record_collections.h"
#include "peers/recorded_request.h"
#include "peers/rest_routes.h"

// The insurance agency's money reports, made from the day patterns of the
// collection "/insurance-report/pattern": each record's "days" is a cycle of
// days, repeated from Monday 5 January 1970 on, each day holding "income" and
// "expense" lists of {"category", "amount"}.
//   GET /insurance-report/cashflow?days=N      the N days up to today (UTC): per
//       day "date", "income", "expense" and the running "cumulative"; the period's
//       "totalIncome", "totalExpense" and "net"
//   GET /insurance-report/profit-loss?from=Y-M-D&to=Y-M-D   the totals and
//       "categories": {"category", "type" INCOME or EXPENSE, "amount"} summed over
//       the days, income first, each in order of first appearance
// 400 for a missing or unreadable parameter; nothing for other paths.
std::optional<RestAnswer> answerInsuranceMoney(const RecordCollections& collections,
                                               const RecordedRequest& request,
                                               const std::vector<std::string>& segments);
