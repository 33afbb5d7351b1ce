#include "util/image_resize.h"

#include "util/bicubic_resampler.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QImageReader>
#include <QImageWriter>
#include <QtConcurrent>

#include <cmath>
#include <optional>
#include <string>

namespace {

// What the worker hands back; errors cross to the caller's thread as text.
struct Outcome {
    QByteArray bytes;
    std::optional<std::string> error;
};

int scaledSide(int side, int longer, int maxSide) {
    return std::max(1, int(std::lround(double(side) * maxSide / longer)));
}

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
    if (target != image.size()) {
        image = BicubicResampler::resize(image, target);
    }
    return encodeJpeg(image, quality);
}

QCoro::Task<QByteArray> resizeImageToJpegBytes(QByteArray bytes) {
    auto work = [bytes]() -> Outcome {
        try {
            return {ImageResize::shrinkToJpeg(bytes), std::nullopt};
        } catch (const std::exception& error) {
            return {{}, std::string(error.what())};
        }
    };
    QFuture<Outcome> running = QtConcurrent::run(std::move(work));
    Outcome outcome = co_await running;
    if (outcome.error) {
        throw ImageResizeError(*outcome.error);
    }
    co_return outcome.bytes;
}
