#pragma once

#include <QString>

#include <optional>

// The state of a server-side download. Uploading is the stage in which the
// server moves the finished file into the library.
enum class DownloadJobStatus {
    Queued,
    Connecting,
    Downloading,
    Paused,
    Uploading,
    Completed,
    Error,
    Canceled
};

namespace DownloadJobStatuses {

// The value of that name in any letter case; anything else (none included)
// reads as Error.
DownloadJobStatus parse(const std::optional<QString>& text);
// The lower-case name.
QString name(DownloadJobStatus status);
// Queued, connecting, downloading or uploading.
bool isInFlight(DownloadJobStatus status);

}  // namespace DownloadJobStatuses
