#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

#include "util/http/http_headers.h"

// One file sent as a multipart form.
struct MultipartFile {
    QString fieldName;
    QString filePath;
};

// Everything needed to send one request (again, after a redirect).
struct OutgoingRequest {
    QByteArray method;
    QUrl url;
    HttpHeaders headers;
    std::optional<QByteArray> body;
    std::optional<MultipartFile> multipart;
};
