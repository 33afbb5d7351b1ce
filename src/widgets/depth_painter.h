#pragma once

#include <QColor>
#include <QSizeF>

class QPainter;

// What the depth background paints at one moment: two drifting colour blobs
// and, in dark mode, a perspective floor grid.
struct DepthPainting {
    double phase = 0;  // 0 to 1 over one cycle
    bool dark = true;
    QColor blobA;
    QColor blobB;
    bool grid = true;
    qreal intensity = 1.0;

    bool operator==(const DepthPainting& other) const = default;
};

class DepthPainter {
public:
    // One step a second: a blob's faint gradient changes by about one colour
    // level per step, and the background costs little while it sits idle.
    static constexpr int kPhaseSteps = 28;

    // The phase the painting shows for a controller value: it moves in
    // kPhaseSteps steps per cycle.
    static double quantizedPhase(double value);

    static DepthPainting forMode(bool dark, double phase);

    // Blobs, then the grid; nothing for an empty area.
    static void paint(QPainter& painter, const QSizeF& size, const DepthPainting& painting);
    static void paintBlobs(QPainter& painter, const QSizeF& size, const DepthPainting& painting);
    static void paintGrid(QPainter& painter, const QSizeF& size, const DepthPainting& painting);
    // The edge darkening laid over everything but the content.
    static void paintVignette(QPainter& painter, const QSizeF& size, bool dark);

    // Blob centres for the phase, in the area's coordinates.
    static QPointF blobACenter(const QSizeF& size, double phase);
    static QPointF blobBCenter(const QSizeF& size, double phase);
};
