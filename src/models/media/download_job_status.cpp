/*
 * Maps download states to their wire names and back through one table, in which a name's position
 * is the number of its state.
 */
#include "models/media/download_job_status.h"

#include <array>

namespace {

// Must keep the order of the enum's values: "paused" sits at index 3 because Paused is 3. A state
// added to one needs its place in the other.
constexpr std::array<const char*, 8> kNames{"queued",    "connecting", "downloading", "paused",
                                            "uploading", "completed",  "error",       "canceled"};

}  // namespace

DownloadJobStatus DownloadJobStatuses::parse(const std::optional<QString>& text) {
    const QString lower = text.value_or(QString()).toLower();
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (lower == QLatin1String(kNames[i])) {
            return static_cast<DownloadJobStatus>(i);
        }
    }
    return DownloadJobStatus::Error;
}

QString DownloadJobStatuses::name(DownloadJobStatus status) {
    return QString::fromLatin1(kNames[static_cast<size_t>(status)]);
}

bool DownloadJobStatuses::isInFlight(DownloadJobStatus status) {
    // Paused counts as not in flight, together with the three end states.
    switch (status) {
    case DownloadJobStatus::Queued:
    case DownloadJobStatus::Connecting:
    case DownloadJobStatus::Downloading:
    case DownloadJobStatus::Uploading:
        return true;
    default:
        return false;
    }
}
