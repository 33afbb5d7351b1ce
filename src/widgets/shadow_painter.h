#pragma once

#include "config/box_shadow.h"

#include <QRectF>

class QPainter;

// Paints box shadows from a cache of blurred pictures: a shadow of a rounded
// rectangle is kept once per colour, corner radius and blur and stretched to
// any size (nine patches), so cards never blur while they are drawn. Colour
// alpha is applied when drawing, so fading shadows reuse the same picture.
class ShadowPainter {
public:
    // Shadows of the box `box` with corner radius `radius`, in list order
    // (the first lowest). A circle takes the box's shorter side.
    static void paint(QPainter& painter, const QRectF& box, qreal radius, const BoxShadows& shadows,
                      bool circle = false);
    static void paint(QPainter& painter, const QRectF& box, qreal radius, const BoxShadow& shadow,
                      bool circle = false);

    // How far a shadow can reach beyond its box on each side.
    static qreal reach(const BoxShadow& shadow);
    static qreal reach(const BoxShadows& shadows);

    // Standard deviation of the blur for a blur radius.
    static qreal sigmaForBlur(qreal blur);

    static int cachedPictureCount();
    static void clearCache();
};
