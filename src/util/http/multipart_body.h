#pragma once

#include <QHttpMultiPart>

#include "util/http/outgoing_request.h"

// The multipart form of the parts, in their order; files on disk are opened
// here and streamed while sending. Throws std::runtime_error when a file
// cannot be read. The form can be sent only once: once Qt read from it, it
// refuses to start again, so a connection lost after sending fails the
// request (QNetworkReply::ContentReSendError) instead of sending it twice.
QHttpMultiPart* makeMultipartBody(const MultipartForm& parts);

// The bytes of the parts' contents (files by their size on disk now).
qint64 multipartSize(const MultipartForm& parts);

// A new boundary of letters, digits and "-" only, so that it may stand bare
// in the content type.
QByteArray partBoundary();

// A field or file name as the part header carries it, in quotes: a quote, CR
// and LF written as %22, %0D and %0A (as browsers send them) and every other
// control character left out, so a name cannot add header lines of its own.
QByteArray quotedPartName(const QString& name);
