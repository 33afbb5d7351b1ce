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

    // The decoded pairs of the query, and of a form-encoded body, in order.
    std::vector<std::pair<std::string, std::string>> queryParameters() const;
    std::vector<std::pair<std::string, std::string>> formFields() const;
    // The first value of that name; nothing when there is none.
    std::optional<std::string> queryParameter(const std::string& name) const;
    std::optional<std::string> formField(const std::string& name) const;
};

// "a=1&b=x+y" as {{"a", "1"}, {"b", "x y"}}: "+" is a space, %XX a byte.
std::vector<std::pair<std::string, std::string>> decodeUrlEncoded(const std::string& text);
