/*
 * Approximates a Gaussian blur with running-sum box passes, whose cost per pixel does not grow
 * with sigma. The two entry points check or convert the image and call blurChannels(), which takes
 * the box widths from boxWidths() and runs boxPass() along each row, then each column. Interleaved
 * channels are handled as separate lines of bytes, told apart only by start and stride.
 */
#include "widgets/alpha_blur.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Widths of three boxes whose successive passes approximate the Gaussian.
std::array<int, 3> boxWidths(double sigma) {
    constexpr int n = 3;
    // The width at which three equal boxes have the Gaussian's variance. It is seldom a whole odd
    // number, so two neighbouring odd widths are mixed: for sigma 2 it is 4.12, which gives 3 and
    // 5, and m rounds from 1.5 to 2, so the boxes are 3, 3 and 5.
    const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
    int lower = int(std::floor(ideal));
    // Widths must be odd, so that a box has a middle pixel and the picture does not shift.
    if (lower % 2 == 0) {
        --lower;
    }
    const int upper = lower + 2;
    const double mIdeal = (12.0 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) /
                          (-4.0 * lower - 4.0);
    const int m = int(std::lround(mIdeal));
    std::array<int, 3> widths{};
    for (int i = 0; i < n; ++i) {
        widths[std::size_t(i)] = i < m ? lower : upper;
    }
    return widths;
}

// One box pass over `count` samples `stride` apart, radius `r`.
void boxPass(uchar* data, int count, int stride, int r, std::vector<int>& scratch) {
    // Works from a copy, because the sum must later drop samples that the loop has already
    // overwritten.
    scratch.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        scratch[std::size_t(i)] = data[i * stride];
    }
    const int width = 2 * r + 1;
    int sum = 0;
    // The window of sample 0 reaches from 0 to r; what lies left of the line adds nothing.
    for (int i = 0; i <= std::min(r, count - 1); ++i) {
        sum += scratch[std::size_t(i)];
    }
    for (int i = 0; i < count; ++i) {
        // Divides by the full width at the edges too, which lets them fade, and rounds to nearest.
        // The samples 0, 255, 0 with r = 1 become 85, 85, 85.
        data[i * stride] = uchar((sum + width / 2) / width);
        const int enter = i + r + 1;
        const int leave = i - r;
        if (enter < count) {
            sum += scratch[std::size_t(enter)];
        }
        if (leave >= 0) {
            sum -= scratch[std::size_t(leave)];
        }
    }
}

}  // namespace

namespace {

// Blurs each of the image's byte channels (`channels` bytes a pixel) on its own.
void blurChannels(QImage& image, int channels, double sigma) {
    const int w = image.width();
    const int h = image.height();
    // Lines may be padded, so a step down a column is this and not the width times the channels.
    const auto stride = int(image.bytesPerLine());
    std::vector<int> scratch;
    for (const int boxWidth : boxWidths(sigma)) {
        const int r = (boxWidth - 1) / 2;
        // A box of one pixel changes nothing; for sigma 0.4 all three are that narrow and the
        // image stays as it is.
        if (r <= 0) {
            continue;
        }
        for (int channel = 0; channel < channels; ++channel) {
            for (int y = 0; y < h; ++y) {
                boxPass(image.scanLine(y) + channel, w, channels, r, scratch);
            }
            uchar* bits = image.bits() + channel;
            for (int x = 0; x < w; ++x) {
                boxPass(bits + channels * x, h, stride, r, scratch);
            }
        }
    }
}

}  // namespace

void blurAlpha(QImage& alpha, double sigma) {
    if (sigma <= 0 || alpha.isNull() || alpha.format() != QImage::Format_Alpha8) {
        return;
    }
    blurChannels(alpha, 1, sigma);
}

void blurImage(QImage& image, double sigma) {
    if (sigma <= 0 || image.isNull()) {
        return;
    }
    // Averaging premultiplied values keeps the colour of transparent pixels from bleeding into
    // their neighbours. The caller's image stays in this format afterwards.
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    }
    blurChannels(image, 4, sigma);
}
