// The client through which every service talks to the application server. It
// joins the base URL with the caller's path, adds the session's headers, bounds
// each call by a total time limit (a timer that aborts the request; Qt's own
// transfer time-out only measures inactivity) and tells the server-reachability
// flag whether the server answered. It never turns a status into an error:
// callers decide which statuses they accept.
#pragma once

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

#include "util/grid/request_grid.h"
#include "util/http/h_response.h"
#include "util/http/http_headers.h"
#include "util/http/outgoing_request.h"
#include "util/json.h"
#include "util/session_context.h"

class HClient {
public:
    explicit HClient(SessionContext& session);
    ~HClient();
    HClient(const HClient&) = delete;
    HClient& operator=(const HClient&) = delete;

    // Paths begin with "/"; build those with dynamic parts through ApiPath.
    QCoro::Task<HResponse> get(QString path,
                               std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    // `object` is sent as JSON text (no body when absent); `timeout` replaces the
    // default time limit.
    QCoro::Task<HResponse> post(QString path, std::optional<Json> object = std::nullopt,
                                std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    QCoro::Task<HResponse> put(QString path, std::optional<Json> object = std::nullopt);
    // Extra headers come after the defaults and replace those of the same name.
    QCoro::Task<HResponse> del(QString path, HttpHeaders headers = {});
    QCoro::Task<HResponse> postAsString(QString path, QByteArray body, HttpHeaders headers = {});
    QCoro::Task<HResponse> putAsString(QString path, QByteArray body, HttpHeaders headers = {});
    QCoro::Task<HResponse> requestGrid(QString path, RequestGrid grid);
    // One file part under `fieldName`, named after the file. The time limit covers
    // sending and the answer's head; the body is read after it.
    QCoro::Task<HResponse> postMultipart(QString path, QString filePath, QString fieldName);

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

    QCoro::Task<HttpHeaders> defaultHeaders(bool withContentType);
    QCoro::Task<HResponse> send(QByteArray method, QString path, std::optional<QByteArray> body,
                                HttpHeaders extraHeaders,
                                std::optional<std::chrono::milliseconds> timeout);
    QCoro::Task<HResponse> tracked(OutgoingRequest outgoing, std::chrono::milliseconds timeout,
                                   bool headOnly);
    QCoro::Task<HResponse> exchange(OutgoingRequest outgoing, std::chrono::milliseconds timeout,
                                    bool headOnly);
    QCoro::Task<HResponse> sendOnce(OutgoingRequest outgoing, std::chrono::milliseconds limit,
                                    bool headOnly);

    static QUrl urlFor(const QString& path);

    SessionContext& m_session;
    std::unique_ptr<QNetworkAccessManager, DeleteLater> m_network;
};
