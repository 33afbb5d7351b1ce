// The client through which every service talks to the application server. It
// joins the base URL with the caller's path, adds the session's headers, bounds
// each call by a time limit (HTimeLimit: in all by default, or as inactivity for
// large transfers; a timer that aborts the request) and tells the
// server-reachability flag whether the server answered. It never turns a status
// into an error: callers decide which statuses they accept.
#pragma once

#include <QCoroTask>
#include <QFileDevice>
#include <QNetworkAccessManager>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

#include "util/grid/request_grid.h"
#include "util/http/downloaded_file.h"
#include "util/http/h_response.h"
#include "util/http/h_time_limit.h"
#include "util/http/http_headers.h"
#include "util/http/outgoing_request.h"
#include "util/json.h"
#include "util/session_context.h"

// Where a GET finally led: the address of the final answer (the target of the
// last redirect, or the request's own address) with that answer's status and
// headers; its body is never read.
struct HResolved {
    QUrl url;
    HResponse head;
    int redirects = 0;
};

// A download: the answer's status and headers with the first bytes of its
// body (at most HClient::kDownloadHeadBytes, enough to tell its kind or read
// an error's message), and the whole body in a file.
struct HDownload {
    HResponse head;
    DownloadedFile file;
};

class HClient {
public:
    static constexpr qint64 kDownloadHeadBytes = qint64(64) << 10;

    explicit HClient(SessionContext& session);
    ~HClient();
    HClient(const HClient&) = delete;
    HClient& operator=(const HClient&) = delete;

    // Requests sent and not yet answered or failed, across every client; a
    // test waits for none before it lets the services go.
    static int requestsInFlight();

    // The most of an answer the later calls of this client read into memory
    // (AnswerCaps): by default kList, kRecord for uploads and sendExternal.
    // A longer answer fails as NetworkException::Kind::TooLarge.
    void setAnswerCap(qint64 bytes) { m_answerCap = bytes; }

    // Paths begin with "/"; build those with dynamic parts through ApiPath.
    // A `timeout` replaces the default total limit (Timeouts::httpRequest).
    QCoro::Task<HResponse> get(QString path, std::optional<HTimeLimit> timeout = std::nullopt);
    // `object` is sent as JSON text (no body when absent).
    QCoro::Task<HResponse> post(QString path, std::optional<Json> object = std::nullopt,
                                std::optional<HTimeLimit> timeout = std::nullopt);
    QCoro::Task<HResponse> put(QString path, std::optional<Json> object = std::nullopt);
    QCoro::Task<HResponse> patch(QString path, std::optional<Json> object = std::nullopt,
                                 std::optional<HTimeLimit> timeout = std::nullopt);
    // Extra headers come after the defaults and replace those of the same name.
    QCoro::Task<HResponse> del(QString path, HttpHeaders headers = {},
                               std::optional<HTimeLimit> timeout = std::nullopt);
    QCoro::Task<HResponse> postAsString(QString path, QByteArray body, HttpHeaders headers = {});
    QCoro::Task<HResponse> putAsString(QString path, QByteArray body, HttpHeaders headers = {});
    QCoro::Task<HResponse> requestGrid(QString path, RequestGrid grid);
    // One file part under `fieldName`, named after the file. The time limit covers
    // sending and the answer's head; the body is read after it.
    //
    // Uploads are sent once: a connection lost before the answer fails the
    // call (Qt would send the form again, and the server would store it
    // twice). A limit that is no total limit gains one by the form's size
    // (HTimeLimit::uploadOf).
    QCoro::Task<HResponse> postMultipart(QString path, QString filePath, QString fieldName);
    // The parts in their order, files on disk streamed, under the type
    // "multipart/form-data; boundary=" and the bare boundary. A total limit
    // covers sending and the answer's head, an inactivity limit the whole
    // exchange.
    QCoro::Task<HResponse> postMultipart(QString path, MultipartForm parts,
                                         std::optional<HTimeLimit> timeout = std::nullopt);
    // The same, its outcome not told to the server-reachability flag (a long
    // upload says nothing about the server's reachability now).
    QCoro::Task<HResponse> postMultipartUnreported(QString path, MultipartForm parts,
                                                   HTimeLimit timeout);

    // GETs the path and writes the body to a temporary file as it comes,
    // never whole into memory, at most AnswerCaps::kDownload bytes (or the
    // client's cap). The limit is as for get().
    QCoro::Task<HDownload> download(QString path, std::optional<HTimeLimit> timeout = std::nullopt);

    // GETs the path and follows its redirects by the usual rules (at most
    // RedirectRule::kMaxRedirects, credentials kept at their origin, never from
    // HTTPS to HTTP), stopping at the final answer's headers. The limit covers
    // every hop. A redirect the rules refuse throws RedirectRefused.
    QCoro::Task<HResolved> resolve(QString path, std::optional<HTimeLimit> timeout = std::nullopt);

    // A request to another server than the application server (the identity
    // server): only the request's own headers, and not counted for the application
    // server's reachability.
    QCoro::Task<HResponse> sendExternal(OutgoingRequest outgoing,
                                        std::chrono::milliseconds timeout);

    // In order: Content-Type, Authorization (only with a token), corporationId
    // (only with a selected corporation), businessId (only with a selected
    // business that has an id).
    QCoro::Task<HttpHeaders> getDefaultHeaders();
    // The same without Content-Type, so a multipart form's own type stands.
    QCoro::Task<HttpHeaders> getDefaultHeadersWithoutContent();

    // The connection client, made on first use with the platform's trust store.
    QNetworkAccessManager& createHttpClientWithTrustedCert();

private:
    struct DeleteLater {
        void operator()(QObject* object) const { object->deleteLater(); }
    };

    // What of the answer is waited for under the limit.
    enum class Reading {
        Whole,           // the limit covers the whole answer
        BodyAfterLimit,  // a total limit ends at the head, the body is read after it
        HeadOnly,        // the answer ends at its head; the body is not read
    };
    // Where an answer's body goes: memory, at most `cap` bytes; or with
    // `file`, that file (emptied at each hop), its first kDownloadHeadBytes
    // also in memory.
    struct BodyRoom {
        qint64 cap = 0;
        std::shared_ptr<QFileDevice> file;
    };
    // An answer and the address it came from after the redirects.
    struct Landed {
        HResponse response;
        QUrl url;
        int redirects = 0;
    };

    QCoro::Task<HttpHeaders> defaultHeaders(bool withContentType);
    QCoro::Task<HResponse> send(QByteArray method, QString path, std::optional<QByteArray> body,
                                HttpHeaders extraHeaders, std::optional<HTimeLimit> timeout);
    QCoro::Task<Landed> tracked(OutgoingRequest outgoing, HTimeLimit limit, Reading reading,
                                BodyRoom room);
    QCoro::Task<Landed> exchange(OutgoingRequest outgoing, HTimeLimit limit, Reading reading,
                                 BodyRoom room);
    QCoro::Task<HResponse> sendOnce(OutgoingRequest outgoing, HTimeLimit limit, Reading reading,
                                    BodyRoom room);
    QCoro::Task<HResponse> sendUpload(OutgoingRequest outgoing, HTimeLimit limit, bool reported);
    BodyRoom memoryRoom(qint64 usualCap) const { return {m_answerCap.value_or(usualCap), {}}; }

    static QUrl urlFor(const QString& path);

    SessionContext& m_session;
    std::unique_ptr<QNetworkAccessManager, DeleteLater> m_network;
    std::optional<qint64> m_answerCap;
};
