#pragma once

#include "models/media/download_segment.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <vector>

class DownloadSegmentRow;

// The parts of a parallel download, one row each, by their index.
class DownloadSegmentList : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSpacing = 4;

    explicit DownloadSegmentList(QWidget* parent = nullptr);

    // Sorts a copy; the job's own list keeps the server's order. Rows are
    // kept and refilled, so a poll redraws them in place.
    void setSegments(std::vector<DownloadSegment> segments, const QColor& jobColor);

    QList<DownloadSegmentRow*> rows() const { return m_rows; }

private:
    QList<DownloadSegmentRow*> m_rows;
};
