#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "util/json.h"

// One file part of a multipart request.
struct UploadedFile {
    std::string fieldName;
    std::string fileName;
    std::string contentType;
    std::string content;
};

// A request as the test server received it.
struct RecordedRequest {
    std::string method;
    std::string target;  // as sent, percent-encoding and query included
    std::string path;    // decoded, without the query
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::vector<UploadedFile> files;

    // The first header of that name, in any letter case.
    std::optional<std::string> header(const std::string& name) const;
    bool hasHeader(const std::string& name) const { return header(name).has_value(); }
    Json json() const { return Json::parse(body); }
};
