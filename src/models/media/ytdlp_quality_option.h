#pragma once

#include <QString>

#include "util/json.h"

// One video quality the server offers: the key sent back with a job and the
// label shown.
struct YtdlpQualityOption {
    QString key;
    QString label;

    // Both must be texts, else JsonError.
    static YtdlpQualityOption fromJson(const Json& json);

    bool operator==(const YtdlpQualityOption& other) const = default;
};
