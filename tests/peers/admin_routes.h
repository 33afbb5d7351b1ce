#pragma once

#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "peers/record_collections.h"
#include "peers/recorded_request.h"
#include "peers/rest_routes.h"

// The administration endpoints beside the plain collections:
//   POST /maintenance-task/<id>/trigger        202 for a stored job, else 404
//   GET  /maintenance-log/by-task/<id>         the "/maintenance-log" records of that job
//   POST /internal/keycloak-backfill/<kind>    counts of a repair that found nothing missing
//   GET  /notifications/status                 {"fcmConfigured": false}
//   GET  /notifications/senders                the "/users" records granted the sender role
//   GET  /notifications/recipients?search=     "/users" records whose name, username or
//                                              e-mail contains the text
//   GET  /notifications/groups?search=         "/groups" records whose label or path does
//   POST /notifications/send                   the counts of a delivery to the target
//   POST|DELETE /users/<id>/notification-sender grants or revokes the sender role
//   POST /notifications/setup                  {"errors": []}
// Thread-safe.
class AdminRoutes {
public:
    explicit AdminRoutes(RecordCollections& collections) : m_collections(collections) {}

    // Nothing for a path these routes do not serve.
    std::optional<RestAnswer> answer(const RecordedRequest& request,
                                     const std::vector<std::string>& segments);

    void grantSender(const std::string& userId);

private:
    std::optional<RestAnswer> notifications(const RecordedRequest& request,
                                            const std::vector<std::string>& segments);
    RestAnswer search(const std::string& collection, const std::string& text,
                      const std::vector<const char*>& keys) const;
    RestAnswer send(const std::string& body) const;
    std::vector<Json> users() const;

    RecordCollections& m_collections;
    mutable std::mutex m_mutex;
    std::set<std::string> m_senders;
};
