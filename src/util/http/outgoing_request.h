#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

#include "util/http/http_headers.h"

// One file of a multipart form: its form field, the file name the server is
// told (apart from where the content comes from) and its content type, with
// the content held in memory or streamed from a file while sending.
struct MultipartPart {
    QString fieldName = QStringLiteral("file");
    QString fileName;
    QByteArray contentType = "application/octet-stream";
    QByteArray bytes;                 // the content, unless `filePath` is set
    std::optional<QString> filePath;  // read while sending, never whole

    static MultipartPart fromBytes(QByteArray bytes, QString fileName,
                                   QString fieldName = QStringLiteral("file"),
                                   QByteArray contentType = "application/octet-stream");
    static MultipartPart fromFile(QString filePath, QString fileName,
                                  QString fieldName = QStringLiteral("file"),
                                  QByteArray contentType = "application/octet-stream");
};

// The parts of a multipart form, in the order they are sent.
using MultipartForm = QList<MultipartPart>;

// Everything needed to send one request (again, after a redirect).
struct OutgoingRequest {
    QByteArray method;
    QUrl url;
    HttpHeaders headers;
    std::optional<QByteArray> body;
    std::optional<MultipartForm> multipart;
};
