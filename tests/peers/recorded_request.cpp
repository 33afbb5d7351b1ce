/*
 * Finds headers, query parameters and form fields in a request as received. Query and form share
 * decodeUrlEncoded and firstValue; nothing is cached, so each lookup decodes the text again.
 */
#include "peers/recorded_request.h"

#include <httplib.h>
#include <strings.h>

namespace {

// Compares decoded names exactly, letter case included, unlike header.
std::optional<std::string> firstValue(const std::vector<std::pair<std::string, std::string>>& pairs,
                                      const std::string& name) {
    for (const auto& [key, value] : pairs) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> RecordedRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) {
            return value;
        }
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> decodeUrlEncoded(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string pair = text.substr(start, end - start);
        // Skips the gaps in texts like "a=1&&b", which gives {"a", "1"} and {"b", ""}.
        if (!pair.empty()) {
            const size_t equals = pair.find('=');
            // Without "=" the position is npos and the whole pair becomes the key. Only the first
            // "=" splits: "a=b=c" is "a" with "b=c".
            const std::string key = pair.substr(0, equals);
            const std::string value = equals == std::string::npos ? "" : pair.substr(equals + 1);
            // Decoding comes after the splitting, so an encoded "&" or "=" stays part of its
            // value.
            pairs.emplace_back(httplib::detail::decode_url(key, true),
                               httplib::detail::decode_url(value, true));
        }
        start = end + 1;
    }
    return pairs;
}

std::vector<std::pair<std::string, std::string>> RecordedRequest::queryParameters() const {
    // Reads the target because the path has already lost its query.
    const size_t question = target.find('?');
    return question == std::string::npos ? std::vector<std::pair<std::string, std::string>>{}
                                         : decodeUrlEncoded(target.substr(question + 1));
}

// Does not look at the content type; the caller must know that the body is form-encoded.
std::vector<std::pair<std::string, std::string>> RecordedRequest::formFields() const {
    return decodeUrlEncoded(body);
}

std::optional<std::string> RecordedRequest::queryParameter(const std::string& name) const {
    return firstValue(queryParameters(), name);
}

std::optional<std::string> RecordedRequest::formField(const std::string& name) const {
    return firstValue(formFields(), name);
}
