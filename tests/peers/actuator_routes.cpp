/*
 * Plays the management endpoints of several services for the tests. A request path is split into a
 * service key and the rest; the request is then counted as in hand, held back by the set delay and
 * answered. The figures are computed from the key alone, so nothing is stored per service but its
 * count of open requests. One mutex guards the counts and the delay, and it is never held while an
 * answer waits.
 */
#include "peers/actuator_routes.h"

#include <functional>
#include <thread>

namespace {

constexpr double kActuatorGiB = 1073741824.0;
constexpr double kActuatorMiB = 1048576.0;

// A stable number 0..99 per service, so each reports figures of its own.
int actuatorSeed(const std::string& key) {
    // The remainder is taken on the unsigned hash, so it cannot be negative. std::hash promises
    // equal results only within one run of the program, so expected figures should come from
    // health() and metric(), not from fixed numbers.
    return static_cast<int>(std::hash<std::string>{}(key) % 100);
}

RestAnswer actuatorJson(int status, const Json& body) {
    return {status, body.dump()};
}

}  // namespace

// The path service-status/stock/actuator/metrics/x gives "stock" and {"metrics", "x"}. With
// nothing after "actuator" the rest is empty, which still counts as a management path and ends in
// a 404.
std::optional<std::pair<std::string, std::vector<std::string>>> ActuatorRoutes::split(
    const std::vector<std::string>& segments) {
    if (!segments.empty() && segments[0] == "actuator") {
        return std::make_pair(std::string("gateway"),
                              std::vector<std::string>(segments.begin() + 1, segments.end()));
    }
    if (segments.size() >= 3 && segments[0] == "service-status" && segments[2] == "actuator") {
        return std::make_pair(segments[1],
                              std::vector<std::string>(segments.begin() + 3, segments.end()));
    }
    return std::nullopt;
}

Json ActuatorRoutes::health(const std::string& key) {
    const int seed = actuatorSeed(key);
    const double total = 100 * kActuatorGiB;
    // Between 20 and 89 GiB of the 100 are free; a seed of 75 gives 20 + 5 = 25.
    const double free = (20 + seed % 70) * kActuatorGiB;
    Json components = Json::object();
    components["db"] = Json{{"status", "UP"}};
    // Only services with an even seed list a broker, so a reader has to cope with the component
    // being absent.
    if (seed % 2 == 0) {
        components["rabbit"] = Json{{"status", "UP"}};
    }
    components["diskSpace"] =
        Json{{"status", "UP"}, {"details", Json{{"free", free}, {"total", total}}}};
    return Json{{"status", "UP"}, {"components", components}};
}

// An unknown name gives nothing, which respond() turns into a 404.
std::optional<double> ActuatorRoutes::metric(const std::string& key, const std::string& name) {
    const int seed = actuatorSeed(key);
    if (name == "process.cpu.usage") {
        return (2 + seed % 60) / 100.0;
    }
    if (name == "system.cpu.usage") {
        return (10 + seed % 80) / 100.0;
    }
    if (name == "jvm.memory.used") {
        // At most 128 + 6 * 99 = 722 MiB, so the use stays below the 1024 MiB maximum.
        return (128 + 6 * seed) * kActuatorMiB;
    }
    if (name == "jvm.memory.max") {
        return 1024 * kActuatorMiB;
    }
    if (name == "jvm.threads.live") {
        return 20 + seed;
    }
    if (name == "process.uptime") {
        // A seed of 0 gives 3661 seconds, one hour, one minute and one second.
        return 3600.0 * (1 + seed) + 61;
    }
    return std::nullopt;
}

std::optional<RestAnswer> ActuatorRoutes::answer(const std::string& method,
                                                 const std::vector<std::string>& segments) {
    const auto target = split(segments);
    if (!target || method != "GET") {
        return std::nullopt;
    }
    // Entered before the delay, so that requests waiting at the same time are seen to overlap.
    enter(target->first);
    std::chrono::milliseconds delay;
    {
        // The delay is copied under the lock, which is released before sleeping; otherwise
        // requests would wait for one another and never overlap.
        std::lock_guard lock(m_mutex);
        delay = m_delay;
    }
    if (delay.count() > 0) {
        std::this_thread::sleep_for(delay);
    }
    RestAnswer answered = respond(target->first, target->second);
    leave(target->first);
    return answered;
}

RestAnswer ActuatorRoutes::respond(const std::string& key,
                                   const std::vector<std::string>& rest) const {
    if (rest.size() == 1 && rest[0] == "info") {
        return actuatorJson(200, Json{{"app", Json{{"name", key}}}});
    }
    if (rest.size() == 1 && rest[0] == "health") {
        return actuatorJson(200, health(key));
    }
    if (rest.size() == 2 && rest[0] == "metrics") {
        if (const auto value = metric(key, rest[1])) {
            return actuatorJson(
                200, Json{{"name", rest[1]},
                          {"measurements",
                           Json::array({Json{{"statistic", "VALUE"}, {"value", *value}}})}});
        }
    }
    return actuatorJson(404, Json{{"message", "no such endpoint"}});
}

void ActuatorRoutes::enter(const std::string& key) {
    std::lock_guard lock(m_mutex);
    ++m_inFlight[key];
    size_t busy = 0;
    // Counts services, not requests: with counts of 2, 1 and 0, two are busy. Services that have
    // finished stay in the map at 0, hence the test for more than 0.
    for (const auto& [service, count] : m_inFlight) {
        busy += count > 0 ? 1 : 0;
    }
    m_maxInFlight = std::max(m_maxInFlight, busy);
}

// Each call must pair with an earlier enter() for the same key, or the service would count as busy
// for good.
void ActuatorRoutes::leave(const std::string& key) {
    std::lock_guard lock(m_mutex);
    --m_inFlight[key];
}

// Takes effect for requests that have not yet copied the delay.
void ActuatorRoutes::setAnswerDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(m_mutex);
    m_delay = delay;
}

size_t ActuatorRoutes::maxServicesInFlight() const {
    std::lock_guard lock(m_mutex);
    return m_maxInFlight;
}
