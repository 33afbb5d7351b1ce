#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "peers/rest_routes.h"

// The back-end services' management endpoints as the gateway exposes them:
// "/actuator/..." for the gateway itself and "/service-status/<key>/actuator/..."
// for every other service. Each service answers its info, its health (up,
// with a database, a message broker and the disk) and its metrics with
// figures of its own. It counts how many services have a request in hand at
// the same moment; an answer delay makes overlapping checks visible.
// Thread-safe.
class ActuatorRoutes {
public:
    // Nothing for a path that is not a management endpoint.
    std::optional<RestAnswer> answer(const std::string& method,
                                     const std::vector<std::string>& segments);

    void setAnswerDelay(std::chrono::milliseconds delay);
    // The most services that had requests in hand at once.
    size_t maxServicesInFlight() const;

    // The figures a service reports (before any script of the test).
    static Json health(const std::string& key);
    static std::optional<double> metric(const std::string& key, const std::string& name);

private:
    // The service a management path belongs to and the rest of the path.
    static std::optional<std::pair<std::string, std::vector<std::string>>> split(
        const std::vector<std::string>& segments);
    RestAnswer respond(const std::string& key, const std::vector<std::string>& rest) const;
    void enter(const std::string& key);
    void leave(const std::string& key);

    mutable std::mutex m_mutex;
    std::chrono::milliseconds m_delay{0};
    std::map<std::string, int> m_inFlight;
    size_t m_maxInFlight = 0;
};
