// The short Turkish texts of download progress: sizes, speeds and durations.
#pragma once

#include "util/date_time.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

// "0 B" at or below 0; else the value in the largest unit of B, KB, MB, GB
// and TB (steps of 1024) that it reaches, with one decimal above bytes. The
// unit is chosen before rounding, so 1048575 prints as "1024.0 KB".
QString formatBytes(double bytes);
// formatBytes and "/sn"; "" for 0 or less.
QString formatSpeed(double bytesPerSecond);
// formatDuration of the time left, rounded to whole seconds; "" when there
// is no speed or nothing left.
QString formatEta(int64_t remainingBytes, double bytesPerSecond);
// "45sn", "3dk 7sn", "2sa 5dk" (seconds dropped from an hour on); the
// fraction of a second is cut off. A negative span reads "0sn".
QString formatDuration(std::chrono::microseconds duration);
// A finished download's line: "2dk 30sn içinde tamamlandı • 1.5 MB", or
// "Tamamlandı • 1.5 MB" without both times or when the end is before the start
// (the times come from the server and may be written in different zones).
QString formatCompleted(const std::optional<DateTime>& startedAt,
                        const std::optional<DateTime>& completedAt, double totalBytes);
