#pragma once

#include <QWidget>

#include "models/admin/maintenance_log.h"

class AppTagBadge;
class ElidedLabel;
class QHBoxLayout;
class ThemedGlyph;

// One run of a job: collapsed, its status tag, start time, who started it
// and how long it took; opened (by a click on the head), its error, exit
// code and output streams, each only when there is one. A tile that has
// something to show carries the expansion arrow.
class MaintenanceLogTile : public QWidget {
    Q_OBJECT

public:
    explicit MaintenanceLogTile(const MaintenanceLog& log, QWidget* parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    // Whether opening shows anything.
    bool hasDetails() const { return m_hasDetails; }
    // The expansion arrow, when the tile has something to show.
    ThemedGlyph* arrow() const { return m_arrow; }

    AppTagBadge* statusTag() const { return m_status; }
    QString startText() const;
    QString triggerText() const;

    // "ayse tarafından tetiklendi · 12.3sn"
    static QString triggerLine(const MaintenanceLog& log);
    static QColor statusColor(const std::optional<QString>& status);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* buildHead(const MaintenanceLog& log);
    QWidget* buildDetails(const MaintenanceLog& log);

    bool m_expanded = false;
    bool m_hasDetails = false;
    AppTagBadge* m_status = nullptr;
    ElidedLabel* m_start = nullptr;
    ElidedLabel* m_trigger = nullptr;
    QWidget* m_head = nullptr;
    QHBoxLayout* m_headRow = nullptr;
    ThemedGlyph* m_arrow = nullptr;
    QWidget* m_details = nullptr;
};
