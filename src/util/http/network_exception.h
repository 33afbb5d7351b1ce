#pragma once

#include <QString>

#include <stdexcept>

// A request that got no usable answer.
class NetworkException : public std::runtime_error {
public:
    enum class Kind {
        Socket,    // no connection: refused, reset, closed, host not found
        Timeout,   // the request's time limit passed
        Tls,       // the TLS handshake or the certificate check failed
        Protocol,  // a broken HTTP exchange or redirect
        Client,    // anything else the transport reported
        TooLarge,  // the answer was longer than the call takes; it was not read further
    };

    // `serverAnswered`: the server had begun its answer (a time-out while the
    // body was still arriving), so it counts as reachable.
    NetworkException(Kind kind, const QString& detail, bool serverAnswered = false);

    Kind kind() const { return m_kind; }
    bool isTimeout() const { return m_kind == Kind::Timeout; }
    bool isSocket() const { return m_kind == Kind::Socket; }
    bool isTooLarge() const { return m_kind == Kind::TooLarge; }
    bool serverAnswered() const { return m_serverAnswered; }

private:
    Kind m_kind;
    bool m_serverAnswered;
};
