#include "util/http/multipart_body.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkRequest>

#include <memory>
#include <stdexcept>

namespace {

// Quotes a name for the part header; quotes and line breaks are escaped so a
// file name cannot add header lines of its own.
QByteArray quoted(const QString& name) {
    QByteArray utf8 = name.toUtf8();
    utf8.replace("\"", "%22").replace("\r", "%0D").replace("\n", "%0A");
    return QByteArray('"' + utf8 + '"');
}

}  // namespace

QHttpMultiPart* makeMultipartBody(const MultipartFile& file) {
    auto content = std::make_unique<QFile>(file.filePath);
    if (!content->open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read " + file.filePath.toStdString() + ": " +
                                 content->errorString().toStdString());
    }
    auto form = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    QHttpPart part;
    const QByteArray disposition = "form-data; name=" + quoted(file.fieldName) +
                                   "; filename=" + quoted(QFileInfo(file.filePath).fileName());
    part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
    part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
    part.setBodyDevice(content.get());
    content.release()->setParent(form.get());
    form->append(part);
    return form.release();
}
