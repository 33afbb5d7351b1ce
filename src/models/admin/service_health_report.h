#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <vector>

#include "util/json.h"

// The parts of a service's health answer that the status board shows.
struct ServiceHealthReport {
    bool up = false;
    std::vector<std::pair<QString, QString>> details;
    std::optional<double> diskFreeGb;
    std::optional<double> diskTotalGb;

    // Up only for "status" "UP" exactly. Each component that is an object
    // gives its "status" as text ("null" when it has none); the disk figures
    // come from "diskSpace" when its "details" hold numbers. Throws JsonError
    // when the answer is not an object.
    static ServiceHealthReport fromJson(const Json& body);
};
