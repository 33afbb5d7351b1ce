/*
 * Sends one HTTP request for the widget and waits for it under a time limit and a size limit. The
 * caller gets a status and body for any HTTP answer, error statuses included, and nothing when the
 * request times out, grows too large or ends without a status.
 */
#include "services/core/widget_http.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>

#include <QCoroNetworkReply>

#include <algorithm>
#include <memory>

#include "util/http/answer_caps.h"

namespace {

// A reply must not be deleted inside its own signal handling, so deletion is left to the event
// loop.
struct WidgetReplyDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

}  // namespace

QCoro::Task<std::optional<WidgetHttpAnswer>> widgetHttpSend(QNetworkAccessManager& network,
                                                            QNetworkRequest request,
                                                            QByteArray method,
                                                            std::optional<QByteArray> body,
                                                            std::chrono::milliseconds limit) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);
    // A redirect is returned as its 3xx status, so request headers such as the bearer token are
    // not sent on to another address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply, WidgetReplyDeleter> reply(
        body ? network.sendCustomRequest(request, method, *body)
             : network.sendCustomRequest(request, method));
    // Its answers are a token or a summary: a longer one is no answer.
    auto tooLarge = std::make_shared<bool>(false);
    QNetworkReply* target = reply.get();
    QObject::connect(target, &QNetworkReply::downloadProgress, target,
                     [tooLarge, target](qint64 received, qint64 total) {
                         // The announced total is checked too, so an oversized body can be stopped
                         // before it arrives; an unknown total is -1 and never wins the
                         // comparison. The abort is queued because it would otherwise finish the
                         // reply from within its own progress signal.
                         if (!*tooLarge &&
                             std::max(received, total) > AnswerCaps::kRecord) {
                             *tooLarge = true;
                             QMetaObject::invokeMethod(target, &QNetworkReply::abort,
                                                       Qt::QueuedConnection);
                         }
                     });
    const bool finished = co_await qCoro(reply.get()).waitForFinished(limit);
    if (!finished || *tooLarge) {
        reply->abort();
        co_return std::nullopt;
    }
    // No status means that no HTTP answer came, for example after a refused connection.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        co_return std::nullopt;
    }
    WidgetHttpAnswer answer{status.toInt(), reply->readAll()};
    co_return answer;
}
