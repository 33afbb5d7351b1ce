/*
 * Sorts Qt's transport errors into the coarser kinds that NetworkException carries, so callers
 * need not know Qt's codes.
 */
#include "util/http/reply_error.h"

NetworkException::Kind networkFailureKind(QNetworkReply::NetworkError error) {
    using E = QNetworkReply::NetworkError;
    using K = NetworkException::Kind;
    // Proxy failures count as Socket, even a proxy time-out, so `isTimeout()` is false for it.
    // Codes not listed, such as a cancelled operation or an HTTP status error, become Client.
    // TooLarge is not produced here, as no transport error maps to it.
    switch (error) {
        case E::TimeoutError:
            return K::Timeout;
        case E::SslHandshakeFailedError:
            return K::Tls;
        case E::ProtocolUnknownError:
        case E::ProtocolInvalidOperationError:
        case E::ProtocolFailure:
        case E::TooManyRedirectsError:
        case E::InsecureRedirectError:
            return K::Protocol;
        case E::ConnectionRefusedError:
        case E::RemoteHostClosedError:
        case E::HostNotFoundError:
        case E::TemporaryNetworkFailureError:
        case E::NetworkSessionFailedError:
        case E::BackgroundRequestNotAllowedError:
        case E::UnknownNetworkError:
        case E::ProxyConnectionRefusedError:
        case E::ProxyConnectionClosedError:
        case E::ProxyNotFoundError:
        case E::ProxyTimeoutError:
        case E::ProxyAuthenticationRequiredError:
        case E::UnknownProxyError:
            return K::Socket;
        default:
            return K::Client;
    }
}
