/*
 * Turns the server's description of a download into a DownloadJob and works out how far it has
 * come. Only the id is required: other missing values get a default or stay none, but a present
 * value of the wrong kind fails the read. A single bad segment therefore fails the whole job.
 */
#include "models/media/download_job.h"

#include <algorithm>

#include "util/json_error.h"
#include "util/json_fields.h"
#include "util/json_real_fields.h"
#include "util/json_truncated_fields.h"
#include "util/lenient_date_time.h"

DownloadJob DownloadJob::fromJson(const Json& json) {
    DownloadJob job;
    const std::optional<QString> id = JsonFields::text(json, "id");
    if (!id) {
        throw JsonError("a download job needs a text \"id\"");
    }
    job.id = *id;
    job.url = JsonFields::text(json, "url").value_or(QString());
    job.fileName = JsonFields::text(json, "fileName").value_or(QString());
    // A missing or unknown status does not throw; it reads as Error.
    job.status = DownloadJobStatuses::parse(JsonFields::text(json, "status"));
    job.kind = JsonFields::text(json, "kind").value_or(QStringLiteral("DIRECT"));
    job.totalBytes = JsonTruncatedFields::integer(json, "totalBytes").value_or(0);
    job.downloadedBytes = JsonTruncatedFields::integer(json, "downloadedBytes").value_or(0);
    job.speedBytesPerSec = JsonRealFields::real(json, "speedBytesPerSec").value_or(0);
    if (const Json* segments = JsonFields::find(json, "segments")) {
        if (!segments->is_array()) {
            throw JsonError(std::string("\"segments\" must be a list, found ") +
                            segments->type_name());
        }
        for (const Json& segment : *segments) {
            job.segments.push_back(DownloadSegment::fromJson(segment));
        }
    }
    job.errorMessage = JsonFields::text(json, "errorMessage");
    job.startedAt = lenientDateTime(json, "startedAt");
    job.completedAt = lenientDateTime(json, "completedAt");
    // Checked for their kind only.
    JsonFields::text(json, "ytdlpQuality");
    JsonFields::flag(json, "supportsRange");
    JsonRealFields::real(json, "connectionCount");
    JsonFields::text(json, "visibility");
    JsonFields::text(json, "createdAt");
    JsonFields::text(json, "mediaFileId");
    return job;
}

double DownloadJob::progress() const {
    // Keeps the division away from zero and from negative totals.
    if (totalBytes < 1) {
        return 0;
    }
    // Converted before dividing, as whole numbers would give 0 until the end: 50 of 200 bytes is
    // 0.25. The clamp holds 250 of 200 at 1.
    return std::clamp(double(downloadedBytes) / double(totalBytes), 0.0, 1.0);
}
