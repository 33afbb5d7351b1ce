/*
 * Turns a seed text into a colour pair: hash, remainder by the pair count, table lookup.
 * Reordering or adding pairs changes the colours that existing seeds get.
 */
#include "config/app_icon_palette.h"

namespace {

constexpr std::array<std::array<QRgb, 2>, AppIconPalette::kPairCount> kPairs{{
    {0xFF00B8D4, 0xFF2979FF},
    {0xFFFF4081, 0xFFFF9100},
    {0xFFAB47BC, 0xFFEC407A},
    {0xFF00C853, 0xFF00BFA5},
    {0xFFFFB300, 0xFFFF6D00},
    {0xFFFF5252, 0xFFFF4081},
    {0xFF536DFE, 0xFF18FFFF},
    {0xFF76FF03, 0xFF00C853},
    {0xFF7C4DFF, 0xFF448AFF},
    {0xFFFF6E40, 0xFFFFCA28},
}};

}  // namespace

quint32 AppIconPalette::seedHash(QStringView seed) {
    quint32 h = 0;
    for (const QChar unit : seed) {
        // Wrapping at 32 bits does not disturb the low 31 bits kept by the mask. "ab" gives 97 *
        // 31 + 98 = 3105, so index 5.
        h = (h * 31u + unit.unicode()) & 0x7FFFFFFFu;
    }
    return h;
}

int AppIconPalette::indexForSeed(QStringView seed) {
    return int(seedHash(seed) % kPairCount);
}

AppIconColors AppIconPalette::pair(int index) {
    // `at` throws for an index outside 0 to 9, negative ones included.
    const auto& p = kPairs.at(std::size_t(index));
    return {QColor::fromRgba(p[0]), QColor::fromRgba(p[1])};
}

AppIconColors AppIconPalette::forSeed(QStringView seed) {
    return pair(indexForSeed(seed));
}
