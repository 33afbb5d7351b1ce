#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "peers/record_collections.h"
#include "peers/recorded_request.h"
#include "peers/rest_routes.h"

// The agency's due report, renewal, summary and reminders over the stored
// "/insurance-*" records of the request's business, counted from `today`:
//   GET /insurance-policy/due-report?from=&to=&carryOver=
//       the policies due from..to and, with carryOver=true, those due before
//       `from` still pending, by due date, as due-report rows
//   PUT /insurance-policy/<id>/renewal?status=   stores the status and answers
//       the policy; 404 for none, 400 for another status
//   GET /insurance-report/summary                the dashboard's figures
//   GET /insurance-reminders                     warnings for lapsed policies and
//       dishonoured cheques, information for policies due within a week
// Thread-safe.
class InsuranceDueRoutes {
public:
    explicit InsuranceDueRoutes(RecordCollections& collections) : m_collections(collections) {}

    // Nothing for a path these routes do not serve.
    std::optional<RestAnswer> answer(const RecordedRequest& request,
                                     const std::vector<std::string>& segments);

    // The day the figures count from; the system's date until set.
    void setToday(std::chrono::sys_days day);

private:
    std::chrono::sys_days today() const;
    std::vector<Json> records(const std::string& path, const RecordedRequest& request) const;
    RestAnswer dueReport(const RecordedRequest& request) const;
    RestAnswer renewal(const RecordedRequest& request, const std::string& id);
    RestAnswer summary(const RecordedRequest& request) const;
    RestAnswer reminders(const RecordedRequest& request) const;

    RecordCollections& m_collections;
    mutable std::mutex m_mutex;
    std::optional<std::chrono::sys_days> m_today;
};
