/*
 * Turns picture bytes into a smaller JPEG in one pass: decode, compute the target size, resample
 * if that size differs, encode. Bytes that no decoder recognises leave the path early and come
 * back as they were, while a recognised but broken picture ends in ImageResizeError. The coroutine
 * at the end runs the same synchronous path on a worker.
 */
#include "util/image_resize.h"

#include "util/bicubic_resampler.h"
#include "util/worker_task.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <cmath>
#include <optional>
#include <string>

namespace {

// Scales by `maxSide / longer` in floating point, which avoids integer overflow and truncation.
// For 1000x333 and 512 the short side is 170.496, so 170; for 2000x1 it is 0.256, which rounds to
// 0 and is raised to 1.
int scaledSide(int side, int longer, int maxSide) {
    return std::max(1, int(std::lround(double(side) * maxSide / longer)));
}

// Estimates four bytes per pixel against Qt's limit in megabytes. With a limit of 256, 8192x8192
// needs exactly 268435456 bytes and still passes. An unknown size or a limit of 0, which means no
// limit in Qt, skips the check and leaves the outcome to the read.
void refuseOversized(const QSize& size) {
    const int limitMb = QImageReader::allocationLimit();
    if (!size.isValid() || limitMb <= 0) {
        return;
    }
    const double bytes = double(size.width()) * size.height() * 4;
    if (bytes > double(limitMb) * 1024 * 1024) {
        throw ImageResizeError("the picture is too large to decode: " +
                               std::to_string(size.width()) + "x" +
                               std::to_string(size.height()));
    }
}

}  // namespace

QByteArray ImageResize::encodeJpeg(const QImage& image, int quality) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image)) {
        throw ImageResizeError("the picture cannot be encoded as JPEG: " +
                               writer.errorString().toStdString());
    }
    return out;
}

QSize ImageResize::targetSize(QSize size, int maxSide) {
    const int w = size.width();
    const int h = size.height();
    if (w <= maxSide && h <= maxSide) {
        return size;
    }
    if (w < h) {
        return {scaledSide(w, h, maxSide), maxSide};
    }
    return {maxSide, scaledSide(h, w, maxSide)};
}

std::optional<QImage> ImageResize::decode(const QByteArray& bytes) {
    QByteArray input = bytes;
    QBuffer buffer(&input);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The bytes come without a file name, so the format has to be found from the content itself.
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) {
        return std::nullopt;
    }
    // The header's size is checked before a pixel is allocated.
    refuseOversized(reader.size());
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        throw ImageResizeError("the picture cannot be decoded: " +
                               reader.errorString().toStdString());
    }
    return image;
}

QByteArray ImageResize::shrinkToJpeg(const QByteArray& bytes, int maxSide, int quality) {
    std::optional<QImage> decoded = decode(bytes);
    if (!decoded) {
        return bytes;
    }
    QImage image = std::move(*decoded);
    const QSize target = targetSize(image.size(), maxSide);
    // A picture already within the limit skips resampling but is still encoded again, so its bytes
    // change even though its size does not.
    if (target != image.size()) {
        image = BicubicResampler::resize(image, target);
    }
    return encodeJpeg(image, quality);
}

QCoro::Task<QByteArray> resizeImageToJpegBytes(QByteArray bytes) {
    // The lambda holds its own copy of the bytes, so the worker does not depend on the coroutine's
    // parameter.
    auto work = [bytes] { return ImageResize::shrinkToJpeg(bytes); };
    QCoro::Task<QByteArray> shrinking = runOnWorker<ImageResizeError>(std::move(work));
    QByteArray shrunk = co_await std::move(shrinking);
    co_return shrunk;
}
