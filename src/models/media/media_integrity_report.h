#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "util/json.h"

// One stored file whose content the server's check found wrong or missing.
struct MediaIntegrityProblem {
    QString fileId;
    std::optional<QString> originalName;
    QString status;
    std::optional<QString> message;

    // What users read for the status: "MISSING" "Dosya eksik", "CHECKSUM_MISMATCH"
    // "Sağlama toplamı tutmuyor"; another code as it is.
    QString statusLabel() const;

    bool operator==(const MediaIntegrityProblem& other) const = default;
};

// The server's storage check: how many files it checked, how many were sound
// and which were not.
struct MediaIntegrityReport {
    int64_t checked = 0;
    int64_t ok = 0;
    int64_t problems = 0;
    std::vector<MediaIntegrityProblem> problemList;

    // Missing counts read as 0 and a missing list as empty; every problem
    // needs a text "fileId". Throws JsonError for a value of the wrong kind.
    static MediaIntegrityReport fromJson(const Json& json);

    bool operator==(const MediaIntegrityReport& other) const = default;
};
