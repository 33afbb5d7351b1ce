#pragma once

#include <optional>
#include <string>
#include <vector>

#include "peers/record_collections.h"
#include "peers/recorded_request.h"
#include "peers/rest_routes.h"

// The finance endpoints beyond the plain collections:
//   PUT  /business-target/bulk                  stores every target of the list
//   GET  /business-target/draft-month?month=Y-M one item per day: the day's stored
//        amount, else 1000 (1500 on Saturdays), "existingAmount" when stored;
//        "jobId" "draft-Y-M"
//   GET  /business-target/draft-month/comment/<job>  {"status": "READY", "comment": ...}
//   POST /business-target/draft-month/apply     creates the missing days, updates the
//        days stored as 0 and skips the others; answers the three counts
//   GET  /exchange-rates/latest, /finance-reminders   the collections of those paths
//   GET  /kurlar/today.xml                      the "text" of the record "xml" in the
//        collection "/kurlar/today.xml", else a small document (USD and EUR)
//   GET  /gib-portal/status, /ivd/status       the record "state" of that path's
//        collection without its id, else {"connected": false}
//   POST /gib-portal/connection, /ivd/connection   marks it connected as the body's
//        "userId" (400 without "userId" and "password"); DELETE marks it not connected
//   GET  /ivd/debt-status                       the record "state" of that path, else
//        {"hasDebt": false}
//   GET  /invoice/gib-portal-outgoing, POST /invoice/gib-portal-import-expenses
//        the collections of those paths
//   POST /invoice/<id>/sync-to-gib-portal       the stored invoice, now "SYNCED" with
//        a portal UUID; 404 when there is none
// Nothing for other paths.
std::optional<RestAnswer> answerFinance(RecordCollections& collections,
                                        const RecordedRequest& request,
                                        const std::vector<std::string>& segments);
