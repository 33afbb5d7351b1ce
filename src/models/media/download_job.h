#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "models/media/download_job_status.h"
#include "models/media/download_segment.h"
#include "util/date_time.h"
#include "util/json.h"

// One download the server runs: a direct HTTP download ("DIRECT") or one of
// the video downloader ("YTDLP"). Read from the server, never written back.
struct DownloadJob {
    QString id;
    QString url;
    QString fileName;
    DownloadJobStatus status = DownloadJobStatus::Error;
    QString kind = QStringLiteral("DIRECT");
    // 0 also while the size is not known.
    int64_t totalBytes = 0;
    int64_t downloadedBytes = 0;
    double speedBytesPerSec = 0;
    // In the server's order.
    std::vector<DownloadSegment> segments;
    std::optional<QString> errorMessage;
    std::optional<DateTime> startedAt;
    std::optional<DateTime> completedAt;

    // Throws JsonError without a text id or for a value of the wrong kind,
    // also under the keys that are checked but not kept. Dates that do not
    // parse read as none.
    static DownloadJob fromJson(const Json& json);

    // downloadedBytes / totalBytes within 0..1; 0 while the total is unknown.
    double progress() const;
    bool isYtdlp() const { return kind == QLatin1String("YTDLP"); }

    bool operator==(const DownloadJob& other) const = default;
};
