/*
 * Builds the message of a failed request from a fixed phrase for its kind plus the caller's
 * detail, and stores the kind separately so that code can branch on it without reading the text.
 */
#include "util/http/network_exception.h"

namespace {

const char* kindName(NetworkException::Kind kind) {
    switch (kind) {
        case NetworkException::Kind::Socket:
            return "connection failed";
        case NetworkException::Kind::Timeout:
            return "timed out";
        case NetworkException::Kind::Tls:
            return "TLS failed";
        case NetworkException::Kind::Protocol:
            return "HTTP protocol failure";
        case NetworkException::Kind::Client:
            return "request failed";
        case NetworkException::Kind::TooLarge:
            return "answer too large";
    }
    // Reached only by a value outside the enumerators; without a default in the switch, a compiler
    // can warn when a new kind has no phrase.
    return "request failed";
}

}  // namespace

NetworkException::NetworkException(Kind kind, const QString& detail, bool serverAnswered)
    : std::runtime_error(std::string(kindName(kind)) + ": " + detail.toStdString())
    , m_kind(kind)
    , m_serverAnswered(serverAnswered) {}
