#pragma once

#include <QMargins>
#include <QWidget>

class SurfaceBox;

// The frame around a screen's search and filter controls: a raised panel
// (level 2, radius 12) with 12 of padding, 8 clear above and below unless
// told otherwise. It sinks into place when first shown.
class AppFilterBar : public QWidget {
    Q_OBJECT

public:
    explicit AppFilterBar(QWidget* child, const QMargins& margin = QMargins(0, 8, 0, 8),
                          QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    SurfaceBox* surface() const { return m_surface; }

private:
    QWidget* m_child;
    SurfaceBox* m_surface;
};
