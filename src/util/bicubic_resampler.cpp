/*
 * Computes the weights for each axis once, then builds each output row in two steps: the source
 * rows under it are summed into a float row, and that row is summed across into target pixels.
 * Both steps read the same Taps layout, where entry k of target i has its weight at i * width + k
 * and its source index at first[i] + k. Rounding and clamping wait until both sums are done, so
 * negative and oversized intermediate values survive in the float row.
 */
#include "util/bicubic_resampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// The weight at distance x from the centre: 1 at 0, 0 at 1 and from 2 outwards, and negative
// between 1 and 2 (about -0.07 at 1.25).
double cubic(double x) {
    constexpr double a = -0.5;
    x = std::abs(x);
    if (x < 1) {
        return ((a + 2) * x - (a + 3)) * x * x + 1;
    }
    if (x < 2) {
        return ((a * x - 5 * a) * x + 8 * a) * x - 4 * a;
    }
    return 0;
}

// The source pixels and their weights for each target pixel along one axis.
struct Taps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<float> weights;  // `width` per target pixel
    int width = 0;
};

Taps tapsFor(int sourceLength, int targetLength) {
    // Shrinking 4 pixels to 2 gives scale 2, support 4 and width 9. Target 0 has its centre at 1,
    // so the range -3 to 5 is cut to 0 to 4, and its four weights are taken at distances 0.25,
    // 0.25, 0.75 and 1.25.
    const double scale = double(sourceLength) / targetLength;
    const double stretch = std::max(scale, 1.0);
    const double support = 2 * stretch;
    Taps taps;
    taps.width = int(std::ceil(support)) * 2 + 1;
    taps.first.resize(targetLength);
    taps.count.resize(targetLength);
    taps.weights.assign(size_t(targetLength) * taps.width, 0.0f);
    for (int i = 0; i < targetLength; ++i) {
        const double center = (i + 0.5) * scale;
        const int from = std::max(0, int(std::floor(center - support)));
        const int to = std::min(sourceLength, int(std::ceil(center + support)));
        double total = 0;
        std::vector<double> w;
        for (int j = from; j < to; ++j) {
            w.push_back(cubic((j + 0.5 - center) / stretch));
            total += w.back();
        }
        const int n = std::min(int(w.size()), taps.width);
        taps.first[i] = from;
        taps.count[i] = n;
        for (int k = 0; k < n; ++k) {
            // Dividing by the total makes the weights sum to 1, also where the image edge cut the
            // range, so flat areas keep their brightness.
            taps.weights[size_t(i) * taps.width + k] = float(total != 0 ? w[k] / total : 0);
        }
    }
    return taps;
}

// Rounds first, then limits: with a ceiling of 200, 203.6 becomes 200 and -3.2 becomes 0.
uchar clampChannel(float value, float ceiling) {
    return uchar(std::clamp(std::lround(value), 0L, long(ceiling)));
}

}  // namespace

QImage BicubicResampler::resize(const QImage& source, QSize target) {
    if (source.isNull() || target.isEmpty()) {
        return {};
    }
    const QImage in = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int sw = in.width();
    const int tw = target.width();
    const int th = target.height();
    const Taps down = tapsFor(in.height(), th);
    const Taps across = tapsFor(sw, tw);

    // One target row at a time: the source rows it draws on are blended
    // down into a float row (a, r, g, b), which is then blended across, so
    // the work memory is one source row wide.
    std::vector<std::array<float, 4>> blended(static_cast<size_t>(sw));
    QImage out(tw, th, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < th; ++y) {
        // The row accumulates with +=, so the previous target row's sums must be cleared.
        std::fill(blended.begin(), blended.end(), std::array<float, 4>{});
        const float* wy = &down.weights[size_t(y) * down.width];
        for (int k = 0; k < down.count[y]; ++k) {
            const auto* line = reinterpret_cast<const QRgb*>(in.constScanLine(down.first[y] + k));
            for (int x = 0; x < sw; ++x) {
                const QRgb p = line[x];
                auto& b = blended[size_t(x)];
                b[0] += wy[k] * qAlpha(p);
                b[1] += wy[k] * qRed(p);
                b[2] += wy[k] * qGreen(p);
                b[3] += wy[k] * qBlue(p);
            }
        }
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < tw; ++x) {
            std::array<float, 4> sum{};
            const float* wx = &across.weights[size_t(x) * across.width];
            for (int k = 0; k < across.count[x]; ++k) {
                const auto& b = blended[size_t(across.first[x] + k)];
                for (int c = 0; c < 4; ++c) {
                    sum[c] += wx[k] * b[c];
                }
            }
            // The kernel's negative lobes can overshoot; premultiplied
            // colour never exceeds its alpha.
            const uchar alpha = clampChannel(sum[0], 255);
            row[x] = qRgba(clampChannel(sum[1], alpha), clampChannel(sum[2], alpha),
                           clampChannel(sum[3], alpha), alpha);
        }
    }
    return out;
}
