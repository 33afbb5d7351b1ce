/*
 * Turns a list of parts into a Qt form whose contents can be read through only once. A part with a
 * file path is streamed from disk, and one without is served from its bytes in memory. Each
 * content device is a child of the form, so the form must outlive the sending and frees them all
 * when deleted.
 */
#include "util/http/multipart_body.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QRandomGenerator>

#include <memory>
#include <stdexcept>

namespace {

// A part's content that can be read from the start only until reading began:
// Qt rewinds an upload to send it again on a new connection, and a form that
// reached the server once must not arrive twice.
template <class Device>
class ReadOnceDevice : public Device {
public:
    using Device::Device;

    bool reset() override { return !m_read && Device::reset(); }
    // After the first read only a seek to the current position passes, as it moves nothing;
    // seek(0) would be a rewind.
    bool seek(qint64 at) override { return (!m_read || at == this->pos()) && Device::seek(at); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // Set before reading, so even a read that fails or yields nothing rules out a rewind.
        m_read = true;
        return Device::readData(data, maxSize);
    }

private:
    bool m_read = false;
};

}  // namespace

MultipartPart MultipartPart::fromBytes(QByteArray bytes, QString fileName, QString fieldName,
                                       QByteArray contentType) {
    MultipartPart part;
    part.fieldName = std::move(fieldName);
    part.fileName = std::move(fileName);
    part.contentType = std::move(contentType);
    part.bytes = std::move(bytes);
    return part;
}

MultipartPart MultipartPart::fromFile(QString filePath, QString fileName, QString fieldName,
                                      QByteArray contentType) {
    MultipartPart part =
        fromBytes({}, std::move(fileName), std::move(fieldName), std::move(contentType));
    part.filePath = std::move(filePath);
    return part;
}

QByteArray partBoundary() {
    QByteArray boundary = "form-boundary-";
    for (int i = 0; i < 4; ++i) {
        // A 64-bit number takes at most 13 digits in base 36, so the boundary has at most 14 + 4 *
        // 13 = 66 characters, within the 70 that MIME allows.
        boundary += QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    }
    return boundary;
}

QByteArray quotedPartName(const QString& name) {
    QString kept;
    kept.reserve(name.size());
    for (const QChar c : name) {
        if (c == u'"') {
            kept += u"%22";
        } else if (c == u'\r') {
            kept += u"%0D";
        } else if (c == u'\n') {
            kept += u"%0A";
        } else if (c.category() != QChar::Other_Control) {
            // A literal % stays as it is, so the names a"b and a%22b come out the same.
            kept += c;
        }
    }
    return '"' + kept.toUtf8() + '"';
}

QHttpMultiPart* makeMultipartBody(const MultipartForm& parts) {
    auto form = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    form->setBoundary(partBoundary());
    for (const MultipartPart& file : parts) {
        QHttpPart part;
        const QByteArray disposition = "form-data; name=" + quotedPartName(file.fieldName) +
                                       "; filename=" + quotedPartName(file.fileName);
        part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
        part.setHeader(QNetworkRequest::ContentTypeHeader, file.contentType);
        if (file.filePath) {
            // The unique_ptr frees the device if opening throws; after release() the form, as its
            // parent, owns it, because a QHttpPart does not.
            auto content = std::make_unique<ReadOnceDevice<QFile>>(*file.filePath, form.get());
            if (!content->open(QIODevice::ReadOnly)) {
                throw std::runtime_error("cannot read " + file.filePath->toStdString() + ": " +
                                         content->errorString().toStdString());
            }
            part.setBodyDevice(content.release());
        } else {
            auto content = std::make_unique<ReadOnceDevice<QBuffer>>(form.get());
            // Must come before open(): QBuffer ignores setData() while it is open.
            content->setData(file.bytes);
            content->open(QIODevice::ReadOnly);
            part.setBodyDevice(content.release());
        }
        form->append(part);
    }
    return form.release();
}

qint64 multipartSize(const MultipartForm& parts) {
    qint64 bytes = 0;
    for (const MultipartPart& part : parts) {
        // Boundaries and part headers are not counted, and a file that does not exist adds 0.
        bytes += part.filePath ? QFileInfo(*part.filePath).size() : part.bytes.size();
    }
    return bytes;
}
