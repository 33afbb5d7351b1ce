#pragma once

#include "models/media/download_segment.h"

#include <QColor>
#include <QWidget>

class ElidedLabel;
class LinearProgressBar;

// One part of a parallel download: "#" and its number from 1, a bar of its
// bytes (green once all have arrived, else in the job's colour) and the
// bytes arrived of the part's size.
class DownloadSegmentRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLabelWidth = 44;
    // The figures' column: at least this wide, wider when the font needs it.
    static constexpr int kTextWidth = 78;
    static constexpr int kBarHeight = 4;

    explicit DownloadSegmentRow(QWidget* parent = nullptr);

    void setSegment(const DownloadSegment& segment, const QColor& jobColor);

    ElidedLabel* label() const { return m_label; }
    LinearProgressBar* bar() const { return m_bar; }
    ElidedLabel* bytes() const { return m_bytes; }

private:
    ElidedLabel* m_label;
    LinearProgressBar* m_bar;
    ElidedLabel* m_bytes;
};
