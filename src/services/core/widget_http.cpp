#include "services/core/widget_http.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>

#include <QCoroNetworkReply>

#include <memory>

namespace {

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
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply, WidgetReplyDeleter> reply(
        body ? network.sendCustomRequest(request, method, *body)
             : network.sendCustomRequest(request, method));
    const bool finished = co_await qCoro(reply.get()).waitForFinished(limit);
    if (!finished) {
        reply->abort();
        co_return std::nullopt;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        co_return std::nullopt;
    }
    WidgetHttpAnswer answer{status.toInt(), reply->readAll()};
    co_return answer;
}
