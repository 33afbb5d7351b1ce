// Making a picture web-sized before it goes to a site's image store: a JPEG
// small enough is sent as it is, anything else is re-encoded as a JPEG whose
// longer side is at most 1440 pixels and whose size is at most 750 KiB.
#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QString>

#include <functional>

namespace PostImages {

inline constexpr qint64 kSendAsIsBytes = 750 * 1024;
inline constexpr int kSideLimit = 1440;
inline constexpr int kTargetKb = 750;
inline constexpr int kLowestQuality = 10;
inline constexpr int kHighestQuality = 95;

using JpegEncoder = std::function<QByteArray(const QImage& image, int quality)>;

// A ".jpg" or ".jpeg" path whose content a decoder recognises and whose
// header gives both sides at most kSideLimit; no pixel is decoded.
bool checkIfFormatIsCorrect(const QString& path, const QByteArray& bytes);
// Whether the bytes go out as they are.
bool sendsAsIs(const QString& path, const QByteArray& bytes);

// The last segment of the path (after "\" or "/") without its last extension.
QString nameWithoutExtension(const QString& path);
// The name every part is sent under: "IMG.01.JPG" gives "IMG.01_resized.jpg".
QString partFileName(const QString& path);

// Decodes the bytes, scales the longer side down to `sideLimit` (never up),
// and bisects the JPEG quality between 10 and 95 for the best encoding of at
// most `targetKb` KiB; the input when nothing fits or it does not decode.
QByteArray optimizeJpeg(const QByteArray& bytes, int sideLimit = kSideLimit,
                        int targetKb = kTargetKb, const JpegEncoder& encoder = {});
// optimizeJpeg on a short-lived worker thread.
QCoro::Task<QByteArray> optimizeOnWorker(QByteArray bytes);

}  // namespace PostImages
