/*
 * Turns raw byte counts, speeds and time spans into the short Turkish texts of download progress.
 * Speeds and totals go through formatBytes, and both the time left and the time taken go through
 * formatDuration, so units are chosen in one place. Input without a usable value gives a zero text
 * or an empty string, not an error.
 */
#include "util/download_format.h"

#include "util/turkish_format.h"

#include <algorithm>
#include <array>
#include <cmath>

QString formatBytes(double bytes) {
    // Written as a negation so that NaN also ends here; "bytes <= 0" would let it through.
    if (!(bytes > 0)) {
        return QStringLiteral("0 B");
    }
    static constexpr std::array<const char*, 5> kUnits{"B", "KB", "MB", "GB", "TB"};
    double value = bytes;
    size_t unit = 0;
    // The index bound keeps larger sizes in TB. 1536 is divided once and becomes 1.5 with KB.
    while (value >= 1024 && unit < kUnits.size() - 1) {
        value /= 1024;
        ++unit;
    }
    return TurkishFormat::number(value, unit == 0 ? 0 : 1) + QLatin1Char(' ') +
           QLatin1String(kUnits[unit]);
}

QString formatSpeed(double bytesPerSecond) {
    if (!(bytesPerSecond > 0)) {
        return QString();
    }
    return formatBytes(bytesPerSecond) + QStringLiteral("/sn");
}

QString formatEta(int64_t remainingBytes, double bytesPerSecond) {
    if (!(bytesPerSecond > 0) || remainingBytes <= 0) {
        return QString();
    }
    // A crawling speed would give more seconds than a duration holds.
    constexpr double kLongest = 1e12;
    // The cap comes before the integer conversion, which is undefined for a double out of range.
    // formatDuration takes microseconds, and 1e12 seconds become 1e18 of them, which still fits 64
    // bits.
    const double seconds = std::min(std::round(double(remainingBytes) / bytesPerSecond), kLongest);
    return formatDuration(std::chrono::seconds(int64_t(seconds)));
}

QString formatDuration(std::chrono::microseconds duration) {
    const int64_t s =
        std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::seconds>(duration).count());
    if (s < 60) {
        return QString::number(s) + QStringLiteral("sn");
    }
    if (s < 3600) {
        return QString::number(s / 60) + QStringLiteral("dk ") + QString::number(s % 60) +
               QStringLiteral("sn");
    }
    return QString::number(s / 3600) + QStringLiteral("sa ") + QString::number((s % 3600) / 60) +
           QStringLiteral("dk");
}

QString formatCompleted(const std::optional<DateTime>& startedAt,
                        const std::optional<DateTime>& completedAt, double totalBytes) {
    const QString total = formatBytes(totalBytes);
    if (startedAt && completedAt && *completedAt >= *startedAt) {
        const int64_t micros =
            completedAt->microsecondsSinceEpoch() - startedAt->microsecondsSinceEpoch();
        return formatDuration(std::chrono::microseconds(micros)) +
               QStringLiteral(" içinde tamamlandı • ") + total;
    }
    return QStringLiteral("Tamamlandı • ") + total;
}
