// Shrinks a picture for upload: decoded by its content, scaled (cubic) so
// that its longer side is at most 512 pixels, and encoded as JPEG of
// quality 85. Content that no decoder recognises passes unchanged.
#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QSize>

#include <optional>

#include <stdexcept>

// A picture whose format was recognised but that could not be decoded or
// encoded, or whose size the image reader may not allocate.
class ImageResizeError : public std::runtime_error {
public:
    explicit ImageResizeError(const std::string& what) : std::runtime_error(what) {}
};

namespace ImageResize {

inline constexpr int kMaxSide = 512;
inline constexpr int kJpegQuality = 85;

// The size a picture of `size` is scaled to: unchanged when both sides are
// at most `maxSide`, else the longer side becomes `maxSide` and the other
// follows rounded to the nearest pixel (at least one).
QSize targetSize(QSize size, int maxSide = kMaxSide);

// The picture the bytes hold, its format read from the content; none when no
// decoder recognises it. Throws ImageResizeError for a picture that is
// damaged or too large to decode.
std::optional<QImage> decode(const QByteArray& bytes);
// Throws ImageResizeError when the encoder fails.
QByteArray encodeJpeg(const QImage& image, int quality);

// The work itself, on the calling thread. Throws ImageResizeError.
QByteArray shrinkToJpeg(const QByteArray& bytes, int maxSide = kMaxSide,
                        int quality = kJpegQuality);

}  // namespace ImageResize

// Runs the shrinking on a worker thread and awaits it; the task fails with
// ImageResizeError for a damaged picture.
QCoro::Task<QByteArray> resizeImageToJpegBytes(QByteArray bytes);
