/*
 * Pictures are either passed through or turned into smaller JPEGs here. The cheap test looks at
 * byte count, extension and image header; a picture that fails it is decoded, scaled and encoded
 * at several qualities, which is why that part has a variant running on a worker thread. Failures
 * to decode or encode on that worker path give back the original bytes.
 */
#include "services/cms/post_images.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

#include "util/bicubic_resampler.h"
#include "util/image_resize.h"

bool PostImages::checkIfFormatIsCorrect(const QString& path, const QByteArray& bytes) {
    const QString lower = path.toLower();
    if (!lower.endsWith(u".jpg") && !lower.endsWith(u".jpeg")) {
        return false;
    }
    // QBuffer wants a non-const array; this copy shares its data with the original, and opening it
    // read-only keeps it from being duplicated.
    QByteArray input = bytes;
    QBuffer buffer(&input);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) {
        return false;
    }
    const QSize size = reader.size();
    // A header that gives no size yields an invalid one and is refused. A 1440 by 1440 picture
    // passes, 1441 by 900 does not.
    return size.isValid() && size.width() <= kSideLimit && size.height() <= kSideLimit;
}

bool PostImages::sendsAsIs(const QString& path, const QByteArray& bytes) {
    return bytes.size() <= kSendAsIsBytes && checkIfFormatIsCorrect(path, bytes);
}

QString PostImages::nameWithoutExtension(const QString& path) {
    // A missing separator gives -1, so a bare file name starts at index 0 and is kept whole.
    const qsizetype slash = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0) {
        name.truncate(dot);
    }
    return name;
}

QString PostImages::partFileName(const QString& path) {
    return nameWithoutExtension(path) + u"_resized." + u"jpg";
}

QByteArray PostImages::optimizeJpeg(const QByteArray& bytes, int sideLimit, int targetKb,
                                    const JpegEncoder& encoder) {
    std::optional<QImage> decoded;
    try {
        decoded = ImageResize::decode(bytes);
    } catch (const ImageResizeError&) {
        // Sent as it is; the server decides.
    }
    if (!decoded) {
        return bytes;
    }
    QImage image = std::move(*decoded);
    const QSize target = ImageResize::targetSize(image.size(), sideLimit);
    if (target != image.size()) {
        image = BicubicResampler::resize(image, target);
    }
    const JpegEncoder encode = encoder ? encoder : JpegEncoder(&ImageResize::encodeJpeg);
    const qint64 limit = qint64(targetKb) * 1024;
    // Starting from the input covers the case where even the lowest quality is too large: the
    // original comes back, unscaled.
    QByteArray best = bytes;
    int low = kLowestQuality;
    int high = kHighestQuality;
    // The search relies on size growing with quality. From 10 and 95 it tries 52; if that fits, 53
    // to 95 remain and 74 is next; if 74 is too large, 63 follows. The 86 possible qualities need
    // at most seven encodings, and the last one that fitted is the best.
    while (low <= high) {
        const int quality = (low + high) / 2;
        QByteArray encoded = encode(image, quality);
        if (encoded.size() > limit) {
            high = quality - 1;
        } else {
            best = std::move(encoded);
            low = quality + 1;
        }
    }
    return best;
}

QCoro::Task<QByteArray> PostImages::optimizeOnWorker(QByteArray bytes) {
    QFuture<QByteArray> running = QtConcurrent::run([bytes] {
        try {
            return optimizeJpeg(bytes);
        } catch (const std::exception&) {
            return bytes;  // an encoder failure leaves the picture as it was
        }
    });
    QByteArray result = co_await running;
    co_return result;
}
