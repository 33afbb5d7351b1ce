#pragma once

#include <QHttpMultiPart>

#include "util/http/outgoing_request.h"

// The multipart form of one file: a part named `fieldName` with the file's name
// and content. Throws std::runtime_error when the file cannot be read.
QHttpMultiPart* makeMultipartBody(const MultipartFile& file);
