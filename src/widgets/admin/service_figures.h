#pragma once

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>

#include "models/admin/microservice_status.h"

// A use figure of a service tile: how full (0 to 100, not clamped) and its text.
struct UsageFigure {
    double value = 0;
    QString text;
};

// What a service tile shows of a status's figures. A bar whose figures the
// service did not report is none.
class ServiceFigures {
public:
    static constexpr QRgb kGreen = 0xFF69FF47;
    static constexpr QRgb kAmber = 0xFFFFCB6B;
    static constexpr QRgb kRed = 0xFFFF5370;

    // "%12.3 (sistem %45)"; the system part only when known.
    static std::optional<UsageFigure> cpu(const MicroserviceStatus& status);
    // "256 / 1024 MB" filled to used ÷ max; "256 MB" at 0 when the maximum is unknown.
    static std::optional<UsageFigure> ram(const MicroserviceStatus& status);
    // "40 / 100 GB" filled to the used share; none unless the total is positive.
    static std::optional<UsageFigure> disk(const MicroserviceStatus& status);
    // Whole days, hours and minutes, cut down: "1g 1s", "1s 1dk", "0dk".
    static QString uptimeText(int64_t seconds);
    // Red from 85, amber from 65, green below.
    static QColor usageColor(double value);
};
