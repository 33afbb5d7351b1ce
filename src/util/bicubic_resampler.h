#pragma once

#include <QImage>
#include <QSize>

// Resizes with the cubic convolution kernel (a = -0.5), separably. When
// shrinking, the kernel widens with the scale so that every source pixel
// counts and nothing aliases. Works on premultiplied colour; the result is
// ARGB32 premultiplied.
class BicubicResampler {
public:
    static QImage resize(const QImage& source, QSize target);
};
