#include "util/http/h_client.h"

#include <QElapsedTimer>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

#include <QCoroSignal>

#include <stdexcept>

#include "config/app_config.h"
#include "services/core/server_connectivity_service.h"
#include "util/http/multipart_body.h"
#include "util/http/network_exception.h"
#include "util/http/redirect_rule.h"
#include "util/http/reply_error.h"
#include "util/json_qt.h"
#include "util/registry.h"
#include "util/timeouts.h"

using std::chrono::milliseconds;

namespace {

void reportReachability(bool reachable) {
    if (auto* service = Registry::global().tryFind<ServerConnectivityService>()) {
        reachable ? service->reportSuccess() : service->reportFailure();
    }
}

QNetworkRequest makeRequest(const OutgoingRequest& outgoing) {
    QNetworkRequest request(outgoing.url);
    // Redirects are followed by RedirectRule, which keeps credentials at home.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);
    for (const auto& [name, value] : outgoing.headers.entries()) {
        request.setRawHeader(name, value);
    }
    return request;
}

}  // namespace

HClient::HClient(SessionContext& session) : m_session(session) {}

HClient::~HClient() = default;

QNetworkAccessManager& HClient::createHttpClientWithTrustedCert() {
    if (!m_network) {
        m_network.reset(new QNetworkAccessManager);
        m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    return *m_network;
}

QCoro::Task<HttpHeaders> HClient::getDefaultHeaders() {
    return defaultHeaders(true);
}

QCoro::Task<HttpHeaders> HClient::getDefaultHeadersWithoutContent() {
    return defaultHeaders(false);
}

QCoro::Task<HttpHeaders> HClient::defaultHeaders(bool withContentType) {
    HttpHeaders headers;
    if (withContentType) {
        headers.set("Content-Type", "application/json");
    }
    const QString token = co_await m_session.accessToken();
    if (!token.isEmpty()) {
        headers.set("Authorization", "Bearer " + token.toUtf8());
    }
    if (const auto corporation = m_session.selectedCorporationId();
        corporation && !corporation->isEmpty()) {
        headers.set("corporationId", corporation->toUtf8());
    }
    if (const auto business = m_session.selectedBusinessId(); business && !business->isEmpty()) {
        headers.set("businessId", business->toUtf8());
    }
    co_return headers;
}

QUrl HClient::urlFor(const QString& path) {
    QUrl url(AppConfig::baseUrl() + path, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) {
        throw std::invalid_argument("not a request address: " + url.toString().toStdString());
    }
    return url;
}

QCoro::Task<HResponse> HClient::get(QString path, std::optional<milliseconds> timeout) {
    return send("GET", std::move(path), std::nullopt, {}, timeout);
}

QCoro::Task<HResponse> HClient::post(QString path, std::optional<Json> object,
                                     std::optional<milliseconds> timeout) {
    std::optional<QByteArray> body;
    if (object) {
        body = JsonQt::serialize(*object);
    }
    return send("POST", std::move(path), std::move(body), {}, timeout);
}

QCoro::Task<HResponse> HClient::put(QString path, std::optional<Json> object) {
    std::optional<QByteArray> body;
    if (object) {
        body = JsonQt::serialize(*object);
    }
    return send("PUT", std::move(path), std::move(body), {}, std::nullopt);
}

QCoro::Task<HResponse> HClient::del(QString path, HttpHeaders headers) {
    return send("DELETE", std::move(path), std::nullopt, std::move(headers), std::nullopt);
}

QCoro::Task<HResponse> HClient::postAsString(QString path, QByteArray body, HttpHeaders headers) {
    return send("POST", std::move(path), std::move(body), std::move(headers), std::nullopt);
}

QCoro::Task<HResponse> HClient::putAsString(QString path, QByteArray body, HttpHeaders headers) {
    return send("PUT", std::move(path), std::move(body), std::move(headers), std::nullopt);
}

QCoro::Task<HResponse> HClient::requestGrid(QString path, RequestGrid grid) {
    return send("POST", std::move(path), JsonQt::serialize(grid.toJson()), {}, std::nullopt);
}

QCoro::Task<HResponse> HClient::send(QByteArray method, QString path,
                                     std::optional<QByteArray> body, HttpHeaders extraHeaders,
                                     std::optional<milliseconds> timeout) {
    // Every await stands in a statement of its own: GCC 12 does not keep the
    // temporaries of a braced initializer alive across an await inside it.
    HttpHeaders headers = co_await getDefaultHeaders();
    headers.merge(extraHeaders);
    OutgoingRequest outgoing{std::move(method), urlFor(path), std::move(headers), std::move(body),
                         std::nullopt};
    const milliseconds limit = timeout.value_or(Timeouts::current().httpRequest);
    HResponse response = co_await tracked(std::move(outgoing), limit, false);
    co_return response;
}

QCoro::Task<HResponse> HClient::postMultipart(QString path, QString filePath, QString fieldName) {
    HttpHeaders headers = co_await getDefaultHeadersWithoutContent();
    OutgoingRequest outgoing{"POST", urlFor(path), std::move(headers), std::nullopt,
                         MultipartFile{std::move(fieldName), std::move(filePath)}};
    HResponse response = co_await tracked(std::move(outgoing), Timeouts::current().httpRequest, true);
    co_return response;
}

QCoro::Task<HResponse> HClient::sendExternal(OutgoingRequest outgoing, milliseconds timeout) {
    return exchange(std::move(outgoing), timeout, false);
}

QCoro::Task<HResponse> HClient::tracked(OutgoingRequest outgoing, milliseconds timeout, bool headOnly) {
    try {
        HResponse response = co_await exchange(std::move(outgoing), timeout, headOnly);
        reportReachability(true);  // any status is an answer
        co_return response;
    } catch (const NetworkException& failure) {
        reportReachability(failure.serverAnswered());
        throw;
    }
}

QCoro::Task<HResponse> HClient::exchange(OutgoingRequest outgoing, milliseconds timeout,
                                         bool headOnly) {
    QElapsedTimer elapsed;
    elapsed.start();
    const QUrl firstUrl = outgoing.url;
    for (int redirects = 0;; ++redirects) {
        const milliseconds remaining = timeout - milliseconds(elapsed.elapsed());
        if (remaining <= milliseconds(0)) {
            throw NetworkException(NetworkException::Kind::Timeout,
                                   QStringLiteral("no answer within %1 ms").arg(timeout.count()));
        }
        HResponse response = co_await sendOnce(outgoing, remaining, headOnly);
        auto next = RedirectRule::follow(outgoing, response, firstUrl, redirects);
        if (!next) {
            co_return response;
        }
        outgoing = std::move(*next);
    }
}

QCoro::Task<HResponse> HClient::sendOnce(OutgoingRequest outgoing, milliseconds limit, bool headOnly) {
    QNetworkAccessManager& network = createHttpClientWithTrustedCert();
    const QNetworkRequest request = makeRequest(outgoing);
    std::unique_ptr<QNetworkReply, DeleteLater> reply;
    if (outgoing.multipart) {
        QHttpMultiPart* form = makeMultipartBody(*outgoing.multipart);
        reply.reset(network.post(request, form));
        form->setParent(reply.get());
    } else if (outgoing.body || outgoing.method == "POST" || outgoing.method == "PUT") {
        // A write without a body still says so (Content-Length: 0), or the server
        // waits for one.
        reply.reset(
            network.sendCustomRequest(request, outgoing.method, outgoing.body.value_or(QByteArray())));
    } else {
        reply.reset(network.sendCustomRequest(request, outgoing.method));
    }

    // The abort is queued so that the reply finishes outside the timer's signal.
    auto timedOut = std::make_shared<bool>(false);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply.get(), [timedOut, target = reply.get()] {
        *timedOut = true;
        QMetaObject::invokeMethod(target, &QNetworkReply::abort, Qt::QueuedConnection);
    });
    if (headOnly) {
        QObject::connect(
            reply.get(), &QNetworkReply::metaDataChanged, &timer, [&timer, target = reply.get()] {
                if (target->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
                    timer.stop();
                }
            });
    }
    timer.start(limit);
    if (!reply->isFinished()) {
        co_await qCoro(reply.get(), &QNetworkReply::finished);
    }
    timer.stop();

    // A status is an answer, whatever error Qt reports beside it.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (*timedOut) {
        throw NetworkException(NetworkException::Kind::Timeout,
                               QStringLiteral("no answer within %1 ms").arg(limit.count()),
                               status.isValid());
    }
    if (!status.isValid()) {
        throw NetworkException(networkFailureKind(reply->error()), reply->errorString());
    }
    co_return HResponse{status.toInt(), reply->rawHeaderPairs(), reply->readAll()};
}
