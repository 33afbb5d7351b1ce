/*
 * Turns the optional figures of a status into display values: a percentage with its text for CPU,
 * RAM and disk, a short uptime, and the colour for a percentage. It keeps no state, and a missing
 * figure comes back as no value, so callers must test before use.
 */
#include "widgets/admin/service_figures.h"

std::optional<UsageFigure> ServiceFigures::cpu(const MicroserviceStatus& status) {
    if (!status.processCpuPercent) {
        return std::nullopt;
    }
    QString text = u'%' + QString::number(*status.processCpuPercent, 'f', 1);
    if (status.systemCpuPercent) {
        text += u" (sistem %" + QString::number(*status.systemCpuPercent, 'f', 0) + u')';
    }
    return UsageFigure{*status.processCpuPercent, text};
}

std::optional<UsageFigure> ServiceFigures::ram(const MicroserviceStatus& status) {
    if (!status.heapUsedMb) {
        return std::nullopt;
    }
    const double used = *status.heapUsedMb;
    if (status.heapMaxMb && *status.heapMaxMb > 0) {
        return UsageFigure{used / *status.heapMaxMb * 100,
                           QString::number(used, 'f', 0) + u" / " +
                               QString::number(*status.heapMaxMb, 'f', 0) + u" MB"};
    }
    // The bar stays empty here because no share can be worked out, yet the amount in use is still
    // shown.
    return UsageFigure{0, QString::number(used, 'f', 0) + u" MB"};
}

std::optional<UsageFigure> ServiceFigures::disk(const MicroserviceStatus& status) {
    if (!status.diskFreeGb || !status.diskTotalGb || *status.diskTotalGb <= 0) {
        return std::nullopt;
    }
    const double total = *status.diskTotalGb;
    const double used = total - *status.diskFreeGb;
    // With 60 free of 100 the value is (1 - 0.6) * 100 = 40 and the text "40 / 100 GB".
    return UsageFigure{
        (1 - *status.diskFreeGb / total) * 100,
        QString::number(used, 'f', 0) + u" / " + QString::number(total, 'f', 0) + u" GB"};
}

QString ServiceFigures::uptimeText(int64_t seconds) {
    const int64_t minutes = seconds / 60;
    const int64_t hours = minutes / 60;
    const int64_t days = hours / 24;
    // Minutes are dropped from one day on: 90000 seconds are 25 hours, shown as "1g 1s".
    if (days >= 1) {
        return QString::number(days) + u"g " + QString::number(hours % 24) + u's';
    }
    if (hours >= 1) {
        return QString::number(hours) + u"s " + QString::number(minutes % 60) + u"dk";
    }
    return QString::number(minutes) + u"dk";
}

QColor ServiceFigures::usageColor(double value) {
    // Compares the unrounded value, so 84.96 is still amber although the CPU text rounds it to
    // 85.0.
    if (value >= 85) {
        return QColor::fromRgba(kRed);
    }
    return QColor::fromRgba(value >= 65 ? kAmber : kGreen);
}
