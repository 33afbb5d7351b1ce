#pragma once

#include <QList>
#include <QWidget>

#include "models/admin/microservice_status.h"

class AppStatusBadge;
class AppTagBadge;
class UsageBar;

// One back-end service on the status board: a green check or a red cross,
// the name and, when the check failed, why; the "Online"/"Offline" badge;
// tags for the uptime, threads and response time; the CPU, RAM and Disk bars
// as far as the service reported them; one tag per dependency.
class ServiceStatusTile : public QWidget {
    Q_OBJECT

public:
    static constexpr QRgb kCyan = 0xFF00E5FF;
    static constexpr QRgb kPurple = 0xFFB388FF;
    static constexpr QRgb kTeal = 0xFF1DE9B6;

    explicit ServiceStatusTile(const MicroserviceStatus& status, QWidget* parent = nullptr);

    const MicroserviceStatus& status() const { return m_status; }
    AppStatusBadge* badge() const { return m_badge; }
    QList<AppTagBadge*> tags() const;
    QList<UsageBar*> bars() const;

private:
    QWidget* buildHeader();
    QWidget* buildFigureTags();
    QWidget* buildDependencyTags();

    MicroserviceStatus m_status;
    AppStatusBadge* m_badge = nullptr;
};
