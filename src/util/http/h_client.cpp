#include "util/http/h_client.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

#include <QCoroSignal>
#include <QCoroTimer>

#include <algorithm>
#include <atomic>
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

std::atomic<int> g_requestsInFlight{0};

struct InFlight {
    InFlight() { ++g_requestsInFlight; }
    ~InFlight() { --g_requestsInFlight; }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;
};

// Takes a reply's body as it comes, a bounded piece per turn of the event
// loop, so that a large answer never holds the loop for one long copy.
class BodyReader : public QObject {
public:
    // Small: the body's pages are fresh memory, and on a busy or virtual
    // machine faulting them in costs far more than the copy (a 256 KB piece
    // took up to 25 ms of the UI thread there, 64 KB pieces a few).
    static constexpr qint64 kPiece = qint64(64) << 10;
    // Room made up front for the announced length, at most this much (a
    // length is the server's word, not a promise).
    static constexpr qint64 kReservedLimit = qint64(256) << 20;

    explicit BodyReader(QNetworkReply& reply) : m_reply(reply) {
        connect(&reply, &QNetworkReply::metaDataChanged, this, [this] {
            const qint64 length =
                m_reply.header(QNetworkRequest::ContentLengthHeader).toLongLong();
            m_body.reserve(qsizetype(std::clamp<qint64>(length, 0, kReservedLimit)));
        });
        connect(&reply, &QIODevice::readyRead, this, &BodyReader::readOnTurns);
    }

    // Appends one piece; true when more is waiting.
    bool readPiece() {
        const qint64 wanted = std::min(m_reply.bytesAvailable(), kPiece);
        if (wanted > 0) {
            const qsizetype at = m_body.size();
            m_body.resize(at + qsizetype(wanted));
            const qint64 read = m_reply.read(m_body.data() + at, wanted);
            m_body.resize(at + qsizetype(std::max<qint64>(read, 0)));
        }
        return m_reply.bytesAvailable() > 0;
    }
    QByteArray take() { return std::move(m_body); }

private:
    void readOnTurns() {
        if (!m_scheduled && readPiece()) {
            m_scheduled = true;
            QTimer::singleShot(0, this, [this] {
                m_scheduled = false;
                readOnTurns();
            });
        }
    }

    QNetworkReply& m_reply;
    QByteArray m_body;
    bool m_scheduled = false;
};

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

QCoro::Task<HResponse> HClient::get(QString path, std::optional<HTimeLimit> timeout) {
    return send("GET", std::move(path), std::nullopt, {}, timeout);
}

QCoro::Task<HResponse> HClient::post(QString path, std::optional<Json> object,
                                     std::optional<HTimeLimit> timeout) {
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

QCoro::Task<HResponse> HClient::patch(QString path, std::optional<Json> object,
                                      std::optional<HTimeLimit> timeout) {
    std::optional<QByteArray> body;
    if (object) {
        body = JsonQt::serialize(*object);
    }
    return send("PATCH", std::move(path), std::move(body), {}, timeout);
}

QCoro::Task<HResponse> HClient::del(QString path, HttpHeaders headers,
                                    std::optional<HTimeLimit> timeout) {
    return send("DELETE", std::move(path), std::nullopt, std::move(headers), timeout);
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
                                     std::optional<HTimeLimit> timeout) {
    // Every await stands in a statement of its own: GCC 12 does not keep the
    // temporaries of a braced initializer alive across an await inside it.
    HttpHeaders headers = co_await getDefaultHeaders();
    headers.merge(extraHeaders);
    OutgoingRequest outgoing{std::move(method), urlFor(path), std::move(headers), std::move(body),
                             std::nullopt};
    const HTimeLimit limit = timeout.value_or(Timeouts::current().httpRequest);
    Landed landed = co_await tracked(std::move(outgoing), limit, Reading::Whole);
    co_return std::move(landed.response);
}

QCoro::Task<HResponse> HClient::postMultipart(QString path, QString filePath, QString fieldName) {
    QString fileName = QFileInfo(filePath).fileName();
    MultipartForm parts{MultipartPart::fromFile(std::move(filePath), std::move(fileName),
                                                std::move(fieldName))};
    return postMultipart(std::move(path), std::move(parts), std::nullopt);
}

QCoro::Task<HResponse> HClient::postMultipart(QString path, MultipartForm parts,
                                              std::optional<HTimeLimit> timeout) {
    HttpHeaders headers = co_await getDefaultHeadersWithoutContent();
    OutgoingRequest outgoing{"POST", urlFor(path), std::move(headers), std::nullopt,
                             std::move(parts)};
    const HTimeLimit limit = timeout.value_or(Timeouts::current().httpRequest);
    Landed landed = co_await tracked(std::move(outgoing), limit, Reading::BodyAfterLimit);
    co_return std::move(landed.response);
}

QCoro::Task<HResponse> HClient::postMultipartUnreported(QString path, MultipartForm parts,
                                                        HTimeLimit timeout) {
    HttpHeaders headers = co_await getDefaultHeadersWithoutContent();
    OutgoingRequest outgoing{"POST", urlFor(path), std::move(headers), std::nullopt,
                             std::move(parts)};
    Landed landed = co_await exchange(std::move(outgoing), timeout, Reading::BodyAfterLimit);
    co_return std::move(landed.response);
}

QCoro::Task<HResolved> HClient::resolve(QString path, std::optional<HTimeLimit> timeout) {
    HttpHeaders headers = co_await getDefaultHeaders();
    OutgoingRequest outgoing{"GET", urlFor(path), std::move(headers), std::nullopt, std::nullopt};
    const HTimeLimit limit = timeout.value_or(Timeouts::current().httpRequest);
    Landed landed = co_await tracked(std::move(outgoing), limit, Reading::HeadOnly);
    co_return HResolved{std::move(landed.url), std::move(landed.response), landed.redirects};
}

QCoro::Task<HResponse> HClient::sendExternal(OutgoingRequest outgoing, milliseconds timeout) {
    Landed landed = co_await exchange(std::move(outgoing), timeout, Reading::Whole);
    co_return std::move(landed.response);
}

QCoro::Task<HClient::Landed> HClient::tracked(OutgoingRequest outgoing, HTimeLimit limit,
                                              Reading reading) {
    try {
        Landed landed = co_await exchange(std::move(outgoing), limit, reading);
        reportReachability(true);  // any status is an answer
        co_return landed;
    } catch (const NetworkException& failure) {
        reportReachability(failure.serverAnswered());
        throw;
    }
}

QCoro::Task<HClient::Landed> HClient::exchange(OutgoingRequest outgoing, HTimeLimit limit,
                                               Reading reading) {
    QElapsedTimer elapsed;
    elapsed.start();
    const QUrl firstUrl = outgoing.url;
    for (int redirects = 0;; ++redirects) {
        // A total limit is shared by every hop; an inactivity limit starts anew.
        HTimeLimit hop = limit;
        if (!limit.isInactivity() && !limit.isNone()) {
            const milliseconds remaining = limit.value() - milliseconds(elapsed.elapsed());
            if (remaining <= milliseconds(0)) {
                throw NetworkException(
                    NetworkException::Kind::Timeout,
                    QStringLiteral("no answer within %1 ms").arg(limit.value().count()));
            }
            hop = HTimeLimit::total(remaining);
        }
        HResponse response = co_await sendOnce(outgoing, hop, reading);
        auto next = RedirectRule::follow(outgoing, response, firstUrl, redirects);
        if (!next) {
            co_return Landed{std::move(response), outgoing.url, redirects};
        }
        outgoing = std::move(*next);
    }
}

int HClient::requestsInFlight() {
    return g_requestsInFlight.load();
}

QCoro::Task<HResponse> HClient::sendOnce(OutgoingRequest outgoing, HTimeLimit limit,
                                         Reading reading) {
    const InFlight counted;
    QNetworkAccessManager& network = createHttpClientWithTrustedCert();
    QNetworkRequest request = makeRequest(outgoing);
    std::unique_ptr<QNetworkReply, DeleteLater> reply;
    if (outgoing.multipart) {
        QHttpMultiPart* form = makeMultipartBody(*outgoing.multipart);
        // Qt would quote the boundary; the server is told it bare.
        request.setRawHeader("Content-Type", "multipart/form-data; boundary=" + form->boundary());
        reply.reset(network.post(request, form));
        form->setParent(reply.get());
    } else if (outgoing.body || outgoing.method == "POST" || outgoing.method == "PUT" ||
               outgoing.method == "PATCH") {
        // A write without a body still says so (Content-Length: 0), or the server
        // waits for one.
        reply.reset(
            network.sendCustomRequest(request, outgoing.method, outgoing.body.value_or(QByteArray())));
    } else {
        reply.reset(network.sendCustomRequest(request, outgoing.method));
    }

    // Aborts are queued so that the reply finishes outside the signal that
    // asked for them.
    QNetworkReply* target = reply.get();
    const auto abortSoon = [target] {
        QMetaObject::invokeMethod(target, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    const auto hasStatus = [target] {
        return target->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    };
    bool expired = false;
    std::optional<HResponse> head;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(limit.value());
    QObject::connect(&timer, &QTimer::timeout, target, [&expired, abortSoon] {
        expired = true;
        abortSoon();
    });
    if (limit.isNone()) {
        // Nothing restarts the timer.
    } else if (limit.isInactivity()) {
        const auto moved = [&timer] { timer.start(); };
        const bool rests = limit.restsForAnswer();
        QObject::connect(target, &QNetworkReply::uploadProgress, &timer,
                         [&timer, rests](qint64 sent, qint64 total) {
                             if (rests && total > 0 && sent >= total) {
                                 timer.stop();  // sent whole: the answer's start wakes it
                             } else {
                                 timer.start();
                             }
                         });
        QObject::connect(target, &QNetworkReply::downloadProgress, &timer, moved);
        QObject::connect(target, &QNetworkReply::metaDataChanged, &timer, moved);
    } else if (reading != Reading::Whole) {
        QObject::connect(target, &QNetworkReply::metaDataChanged, &timer, [&timer, hasStatus] {
            if (hasStatus()) {
                timer.stop();
            }
        });
    }
    if (reading == Reading::HeadOnly) {
        QObject::connect(target, &QNetworkReply::metaDataChanged, &timer,
                         [&head, target, hasStatus, abortSoon] {
                             if (!head && hasStatus()) {
                                 head = HResponse{
                                     target->attribute(QNetworkRequest::HttpStatusCodeAttribute)
                                         .toInt(),
                                     target->rawHeaderPairs(), {}};
                                 abortSoon();
                             }
                         });
    }
    BodyReader body(*reply);
    if (!limit.isNone()) {
        timer.start();
    }
    if (!reply->isFinished()) {
        co_await qCoro(target, &QNetworkReply::finished);
    }
    timer.stop();
    while (body.readPiece()) {
        co_await QCoro::sleepFor(milliseconds(0));
    }

    if (head) {
        co_return std::move(*head);
    }
    // A status is an answer, whatever error Qt reports beside it.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (expired && limit.isInactivity()) {
        throw NetworkException(
            NetworkException::Kind::Socket,
            QStringLiteral("no data moved for %1 ms").arg(limit.value().count()),
            status.isValid());
    }
    if (expired) {
        throw NetworkException(NetworkException::Kind::Timeout,
                               QStringLiteral("no answer within %1 ms").arg(limit.value().count()),
                               status.isValid());
    }
    if (!status.isValid()) {
        throw NetworkException(networkFailureKind(reply->error()), reply->errorString());
    }
    co_return HResponse{status.toInt(), reply->rawHeaderPairs(),
                        reading == Reading::HeadOnly ? QByteArray() : body.take()};
}
