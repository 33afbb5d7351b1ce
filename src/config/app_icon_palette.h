#pragma once

#include <QColor>
#include <QStringView>

#include <array>

// The ten colour pairs of the colour icons and the stable choice of a pair
// for a seed text (a menu entry keeps its colours across runs).
struct AppIconColors {
    QColor first;
    QColor second;
};

class AppIconPalette {
public:
    static constexpr int kPairCount = 10;

    static AppIconColors forSeed(QStringView seed);
    // h = (h * 31 + unit) mod 2^31 over the UTF-16 units of the seed.
    static quint32 seedHash(QStringView seed);
    static int indexForSeed(QStringView seed);
    static AppIconColors pair(int index);
};
