/*
 * Sends HTTP requests as coroutines on one shared network manager. A call to the application
 * server gathers the session's headers, builds an OutgoingRequest and goes through tracked, which
 * reports whether the server was reached, to exchange, which follows redirects one sendOnce at a
 * time. sendOnce runs the timers and a BodyReader until the reply finishes, then turns the outcome
 * into a response or an exception. Uploads can leave the report out, and external requests go
 * straight to exchange without session headers. The limit and the body's room are chosen at the
 * top and passed down.
 */
#include "util/http/h_client.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTemporaryFile>
#include <QTimer>

#include <QCoroSignal>
#include <QCoroTimer>

#include <algorithm>
#include <atomic>
#include <limits>
#include <stdexcept>

#include "config/app_config.h"
#include "services/core/server_connectivity_service.h"
#include "util/http/answer_caps.h"
#include "util/http/multipart_body.h"
#include "util/http/network_exception.h"
#include "util/http/redirect_rule.h"
#include "util/http/reply_error.h"
#include "util/json_qt.h"
#include "util/registry.h"
#include "util/timeouts.h"

using std::chrono::milliseconds;

namespace {

// Counts running sendOnce calls, not calls of the client: a request with two redirects raises and
// lowers it three times, one after another.
std::atomic<int> g_requestsInFlight{0};


// Ties the count to a scope, so it falls on return, on a throw and when a waiting coroutine is
// destroyed. A copy would lower it once more than it was raised, hence no copying.
struct InFlight {
    InFlight() { ++g_requestsInFlight; }
    ~InFlight() { --g_requestsInFlight; }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;
};

// Takes a reply's body as it comes, a bounded piece per turn of the event
// loop, so that a large answer never holds the loop for one long copy. It
// keeps the body in memory, or writes it to a file keeping only its first
// bytes in memory, and stops at the first byte beyond its cap (or at a length
// announced beyond it) without reading on.
class BodyReader : public QObject {
public:
    // Small: the body's pages are fresh memory, and on a busy or virtual
    // machine faulting them in costs far more than the copy (a 256 KB piece
    // took up to 25 ms of the UI thread there, 64 KB pieces a few).
    static constexpr qint64 kPiece = qint64(64) << 10;
    // Room made up front for the announced length, at most this much (a
    // length is the server's word, not a promise).
    static constexpr qint64 kReservedLimit = qint64(256) << 20;
    // While an answer arrives faster than the loop turns, Qt holds back its
    // readyRead (it waits for the flow to pause) but keeps the bytes
    // available: they are looked at this often, so that an answer over the cap
    // is refused while it comes, not once it has come whole. (Qt's own read
    // buffer limit stalls the transfer for good once reached.)
    static constexpr std::chrono::milliseconds kWatch{20};

    // A null file means the body stays in memory; otherwise headBytes says how much of it is kept
    // beside the file. The reply must outlive this object, which holds a plain reference to it.
    // The connections name this object or its timer as receiver, so they end with it.
    BodyReader(QNetworkReply& reply, qint64 cap, QFileDevice* file, qint64 headBytes)
        : m_reply(reply), m_cap(cap), m_file(file), m_headBytes(headBytes) {
        m_watch.setInterval(kWatch);
        connect(&m_watch, &QTimer::timeout, this, &BodyReader::readOnTurns);
        connect(&reply, &QNetworkReply::finished, &m_watch, &QTimer::stop);
        connect(&reply, &QNetworkReply::metaDataChanged, this, [this] {
            if (!m_watch.isActive()) {
                m_watch.start();  // the answer has begun
            }
            // A missing length reads as 0 and passes; the bytes counted as they come then keep the
            // cap.
            const qint64 length =
                m_reply.header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (length > m_cap) {
                refuse();
                return;
            }
            const qint64 kept = m_file ? std::min(length, m_headBytes) : length;
            m_body.reserve(qsizetype(std::clamp<qint64>(kept, 0, kReservedLimit)));
        });
        connect(&reply, &QIODevice::readyRead, this, &BodyReader::readOnTurns);
    }

    // Takes one piece; true when more is waiting.
    bool readPiece() {
        if (stopped()) {
            return false;
        }
        const qint64 wanted = std::min(m_reply.bytesAvailable(), kPiece);
        if (wanted > 0) {
            // Checked before reading, so nothing over the cap is stored. Reaching it exactly is
            // allowed: with a cap of 100 and 90 taken, 10 more pass and 11 are refused.
            if (m_taken + wanted > m_cap) {
                refuse();
                return false;
            }
            if (m_file) {
                m_piece.resize(qsizetype(wanted));
                const qint64 read = std::max<qint64>(m_reply.read(m_piece.data(), wanted), 0);
                write(QByteArrayView(m_piece.constData(), qsizetype(read)));
            } else {
                // Reads straight into the grown end of the body, then cuts it back to what came,
                // so no unfilled bytes stay behind after a short or failed read.
                const qsizetype at = m_body.size();
                m_body.resize(at + qsizetype(wanted));
                const qint64 read = std::max<qint64>(m_reply.read(m_body.data() + at, wanted), 0);
                m_body.resize(at + qsizetype(read));
                m_taken += read;
            }
        }
        return !stopped() && m_reply.bytesAvailable() > 0;
    }
    // Moves the body out, so it is to be taken once, after the last piece. With a file it holds
    // just the first bytes.
    QByteArray take() { return std::move(m_body); }
    bool refused() const { return m_refused; }
    // Why the file could not be written; empty while it could.
    const QString& writeError() const { return m_writeError; }

private:
    // Adds to the head only what still fits: with room for 10 and 8 kept, a piece of 5 adds 2. The
    // file gets the whole piece.
    void write(QByteArrayView bytes) {
        m_taken += bytes.size();
        if (m_body.size() < m_headBytes) {
            m_body.append(
                bytes.first(std::min<qsizetype>(bytes.size(), m_headBytes - m_body.size())));
        }
        // A short write counts as a failure. The error text doubles as the mark that stopped()
        // reads.
        if (m_file->write(bytes.data(), bytes.size()) != bytes.size()) {
            m_writeError = m_file->errorString();
            stopSoon();
        }
    }
    bool stopped() const { return m_refused || !m_writeError.isEmpty(); }
    void refuse() {
        // Set before the abort is queued, so reads that run in between already see it.
        m_refused = true;
        m_watch.stop();
        stopSoon();
    }
    // Queued, so that the reply finishes outside the signal that asked for it.
    void stopSoon() {
        QMetaObject::invokeMethod(&m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
    }
    // Entered from readyRead, from the watch timer and from its own zero timer. m_scheduled lets
    // only one chain of pieces run: while a turn is pending, a further signal just checks the cap.
    // The chain ends when nothing is waiting, and the next signal or tick starts it again.
    void readOnTurns() {
        // Counts what waits in the reply too, so an answer over the cap is refused before those
        // bytes are copied.
        if (!stopped() && m_taken + m_reply.bytesAvailable() > m_cap) {
            refuse();  // what has come already is too much
            return;
        }
        if (!m_scheduled && readPiece()) {
            m_scheduled = true;
            QTimer::singleShot(0, this, [this] {
                m_scheduled = false;
                readOnTurns();
            });
        }
    }

    QNetworkReply& m_reply;
    const qint64 m_cap;
    QFileDevice* const m_file;
    const qint64 m_headBytes;
    QByteArray m_body;
    QByteArray m_piece;
    // Bytes taken so far, kept apart from m_body's size because a body written to a file is held
    // in memory only at its start.
    qint64 m_taken = 0;
    bool m_refused = false;
    QString m_writeError;
    bool m_scheduled = false;
    QTimer m_watch;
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

// Makes the manager on the first request and returns the same one from then on. It belongs to the
// thread that made it, so requests must come from that thread.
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

// The token is awaited first, and the corporation and business are read after it, so they are the
// ones selected once the token is there. An empty value leaves its header out.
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

// A path joined to an empty base, such as /corporation/1, is a valid URL yet a relative one with
// no host, so validity alone is not enough.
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

// Common path of the calls whose answer is read whole into memory. Its parameters are taken by
// value, so they live in the coroutine's frame across the awaits, when the caller's own may be
// gone.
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
    BodyRoom room = memoryRoom(AnswerCaps::kList);
    Landed landed = co_await tracked(std::move(outgoing), limit, Reading::Whole, std::move(room));
    co_return std::move(landed.response);
}

QCoro::Task<HDownload> HClient::download(QString path, std::optional<HTimeLimit> timeout) {
    HttpHeaders headers = co_await getDefaultHeaders();
    OutgoingRequest outgoing{"GET", urlFor(path), std::move(headers), std::nullopt, std::nullopt};
    // Made before the request, so a failure here costs no transfer. It is shared by the reader's
    // room and the result.
    auto file = std::make_shared<QTemporaryFile>();
    if (!file->open()) {
        throw std::runtime_error("cannot make a file for the download: " +
                                 file->errorString().toStdString());
    }
    const HTimeLimit limit = timeout.value_or(Timeouts::current().httpRequest);
    BodyRoom room{m_answerCap.value_or(AnswerCaps::kDownload), file};
    Landed landed = co_await tracked(std::move(outgoing), limit, Reading::Whole, std::move(room));
    // QFile buffers its writes, so a full disk may show only at the flush; without it a cut file
    // could be handed on as complete.
    if (!file->flush()) {
        throw std::runtime_error("cannot write the download: " + file->errorString().toStdString());
    }
    co_return HDownload{std::move(landed.response), DownloadedFile(std::move(file))};
}

QCoro::Task<HResponse> HClient::postMultipart(QString path, QString filePath, QString fieldName) {
    // Taken before filePath is moved from in the next statement.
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
    HResponse answer = co_await sendUpload(std::move(outgoing), limit, true);
    co_return answer;
}

QCoro::Task<HResponse> HClient::postMultipartUnreported(QString path, MultipartForm parts,
                                                        HTimeLimit timeout) {
    HttpHeaders headers = co_await getDefaultHeadersWithoutContent();
    OutgoingRequest outgoing{"POST", urlFor(path), std::move(headers), std::nullopt,
                             std::move(parts)};
    HResponse answer = co_await sendUpload(std::move(outgoing), timeout, false);
    co_return answer;
}

QCoro::Task<HResponse> HClient::sendUpload(OutgoingRequest outgoing, HTimeLimit limit,
                                           bool reported) {
    // Needs outgoing.multipart to be set, and must run before outgoing is moved away below.
    const HTimeLimit bounded = HTimeLimit::uploadOf(limit, multipartSize(*outgoing.multipart));
    BodyRoom room = memoryRoom(AnswerCaps::kRecord);
    if (reported) {
        Landed landed = co_await tracked(std::move(outgoing), bounded, Reading::BodyAfterLimit,
                                         std::move(room));
        co_return std::move(landed.response);
    }
    Landed landed =
        co_await exchange(std::move(outgoing), bounded, Reading::BodyAfterLimit, std::move(room));
    co_return std::move(landed.response);
}

// Follows the redirects and returns where they ended: the last address, the status and headers
// there with an empty body, and the number of hops followed.
QCoro::Task<HResolved> HClient::resolve(QString path, std::optional<HTimeLimit> timeout) {
    HttpHeaders headers = co_await getDefaultHeaders();
    OutgoingRequest outgoing{"GET", urlFor(path), std::move(headers), std::nullopt, std::nullopt};
    const HTimeLimit limit = timeout.value_or(Timeouts::current().httpRequest);
    // The body is never read: the cap does not apply to what the head announces.
    BodyRoom room{std::numeric_limits<qint64>::max(), {}};
    Landed landed = co_await tracked(std::move(outgoing), limit, Reading::HeadOnly, std::move(room));
    co_return HResolved{std::move(landed.url), std::move(landed.response), landed.redirects};
}

// Adds no session headers, so the token stays out unless the caller put it in, and skips tracked,
// so another server's failure says nothing about the application server.
QCoro::Task<HResponse> HClient::sendExternal(OutgoingRequest outgoing, milliseconds timeout) {
    BodyRoom room = memoryRoom(AnswerCaps::kRecord);
    Landed landed = co_await exchange(std::move(outgoing), timeout, Reading::Whole, std::move(room));
    co_return std::move(landed.response);
}

QCoro::Task<HClient::Landed> HClient::tracked(OutgoingRequest outgoing, HTimeLimit limit,
                                              Reading reading, BodyRoom room) {
    try {
        Landed landed = co_await exchange(std::move(outgoing), limit, reading, std::move(room));
        reportReachability(true);  // any status is an answer
        co_return landed;
    } catch (const NetworkException& failure) {
        // A failure after a status still counts as reached. Errors of other types, such as a file
        // that cannot be written, pass by without a report.
        reportReachability(failure.serverAnswered());
        throw;
    }
}

QCoro::Task<HClient::Landed> HClient::exchange(OutgoingRequest outgoing, HTimeLimit limit,
                                               Reading reading, BodyRoom room) {
    QElapsedTimer elapsed;
    elapsed.start();
    // Copied, because outgoing is replaced on each redirect while the rule is still given the
    // starting address.
    const QUrl firstUrl = outgoing.url;
    for (int redirects = 0;; ++redirects) {
        // A total limit is shared by every hop; an inactivity limit starts anew.
        HTimeLimit hop = limit;
        if (const std::optional<milliseconds> total = limit.totalLimit()) {
            // With 30,000 ms in all and 12,000 used by the first hop, the second gets 18,000. With
            // nothing left it throws before another request goes out.
            const milliseconds remaining = *total - milliseconds(elapsed.elapsed());
            if (remaining <= milliseconds(0)) {
                throw NetworkException(
                    NetworkException::Kind::Timeout,
                    QStringLiteral("no answer within %1 ms").arg(total->count()));
            }
            hop = limit.withTotal(remaining);
        }
        // Each hop writes from the start: the 500-byte page of a redirect followed by a 300-byte
        // file would otherwise leave 200 stray bytes at the end.
        if (room.file && (!room.file->seek(0) || !room.file->resize(0))) {
            throw std::runtime_error("cannot write the download: " +
                                     room.file->errorString().toStdString());
        }
        HResponse response = co_await sendOnce(outgoing, hop, reading, room);
        // The rule gets the count of hops so far and ends the loop by returning nothing. The
        // response is then the answer, whatever its status.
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

// One request to one address, without following a redirect. It sends, connects the timers and the
// reader, waits for the end, and then sorts the outcome by cause.
QCoro::Task<HResponse> HClient::sendOnce(OutgoingRequest outgoing, HTimeLimit limit,
                                         Reading reading, BodyRoom room) {
    const InFlight counted;
    QNetworkAccessManager& network = createHttpClientWithTrustedCert();
    QNetworkRequest request = makeRequest(outgoing);
    std::unique_ptr<QNetworkReply, DeleteLater> reply;
    if (outgoing.multipart) {
        QHttpMultiPart* form = makeMultipartBody(*outgoing.multipart);
        // Qt would quote the boundary; the server is told it bare.
        request.setRawHeader("Content-Type", "multipart/form-data; boundary=" + form->boundary());
        reply.reset(network.post(request, form));
        // The reply reads the form while sending, so the form must live as long; as its child it
        // is deleted with it.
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
    // An abort looks the same in the reply whoever asked for it; these two flags record which
    // timer did.
    bool expired = false;
    bool idled = false;
    std::optional<HResponse> head;
    // The limit in all: to the head's end unless the whole answer is waited for.
    QTimer total;
    total.setSingleShot(true);
    QObject::connect(&total, &QTimer::timeout, target, [&expired, abortSoon] {
        expired = true;
        abortSoon();
    });
    // Once a status is in, the total limit ends, so a long body does not run into it.
    if (reading != Reading::Whole) {
        QObject::connect(target, &QNetworkReply::metaDataChanged, &total, [&total, hasStatus] {
            if (hasStatus()) {
                total.stop();
            }
        });
    }
    // The time without a byte moving either way.
    QTimer idle;
    idle.setSingleShot(true);
    QObject::connect(&idle, &QTimer::timeout, target, [&idled, abortSoon] {
        idled = true;
        abortSoon();
    });
    if (limit.isInactivity()) {
        const auto moved = [&idle] { idle.start(); };
        const bool rests = limit.restsForAnswer();
        QObject::connect(target, &QNetworkReply::uploadProgress, &idle,
                         [&idle, rests](qint64 sent, qint64 all) {
                             // With 5,000 of 5,000 bytes sent the clock stops; a total of 0 or
                             // less is no sign of a finished upload and restarts it.
                             if (rests && all > 0 && sent >= all) {
                                 idle.stop();  // sent whole: the answer's start wakes it
                             } else {
                                 idle.start();
                             }
                         });
        QObject::connect(target, &QNetworkReply::downloadProgress, &idle, moved);
        QObject::connect(target, &QNetworkReply::metaDataChanged, &idle, moved);
    }
    if (reading == Reading::HeadOnly) {
        QObject::connect(target, &QNetworkReply::metaDataChanged, &idle,
                         [&head, target, hasStatus, abortSoon] {
                             // Keeps the first head only and aborts the rest. The reply then ends
                             // with a cancel error, which does not matter because head is tested
                             // first below.
                             if (!head && hasStatus()) {
                                 head = HResponse{
                                     target->attribute(QNetworkRequest::HttpStatusCodeAttribute)
                                         .toInt(),
                                     target->rawHeaderPairs(), {}};
                                 abortSoon();
                             }
                         });
    }
    // Declared after reply and so destroyed before it, as the reader needs. Its signals are
    // connected before the first await, so no piece is missed.
    BodyReader body(*reply, room.cap, room.file.get(), kDownloadHeadBytes);
    if (const std::optional<milliseconds> limitInAll = limit.totalLimit()) {
        total.start(*limitInAll);
    }
    if (const std::optional<milliseconds> limitIdle = limit.inactivityLimit()) {
        idle.start(*limitIdle);
    }
    // A reply that has already finished will not signal again, and waiting for it would never end.
    if (!reply->isFinished()) {
        co_await qCoro(target, &QNetworkReply::finished);
    }
    // Stopped before the rest is read, or a timer firing between pieces would turn a complete
    // answer into a timeout.
    total.stop();
    idle.stop();
    // Takes what was still waiting when the reply finished. The zero sleep gives the event loop a
    // turn between pieces.
    while (body.readPiece()) {
        co_await QCoro::sleepFor(milliseconds(0));
    }

    if (head) {
        co_return std::move(*head);
    }
    // A status is an answer, whatever error Qt reports beside it.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The causes come before the plain status check, because an answer cut off halfway by an abort
    // can also have a valid status and would otherwise be returned as if whole.
    if (body.refused()) {
        throw NetworkException(NetworkException::Kind::TooLarge,
                               QStringLiteral("an answer over %1 bytes").arg(room.cap), true);
    }
    if (!body.writeError().isEmpty()) {
        // Not a NetworkException, so tracked does not take a full disk for an unreachable server.
        throw std::runtime_error("cannot write the download: " + body.writeError().toStdString());
    }
    if (idled) {
        throw NetworkException(
            NetworkException::Kind::Socket,
            QStringLiteral("no data moved for %1 ms").arg(limit.inactivityLimit()->count()),
            status.isValid());
    }
    if (expired) {
        throw NetworkException(
            NetworkException::Kind::Timeout,
            QStringLiteral("no answer within %1 ms").arg(limit.totalLimit()->count()),
            status.isValid());
    }
    // Without a status no HTTP answer came; a 404 or 500 has one and is returned below as a
    // response.
    if (!status.isValid()) {
        throw NetworkException(networkFailureKind(reply->error()), reply->errorString());
    }
    co_return HResponse{status.toInt(), reply->rawHeaderPairs(),
                        reading == Reading::HeadOnly ? QByteArray() : body.take()};
}
