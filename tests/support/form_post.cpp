/*
 * Sends one form post with a network manager of its own, so no cookies carry over between calls.
 * HTTP errors are returned in the status, which stays 0 when no answer came.
 */
#include "support/form_post.h"

#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

QCoro::Task<FormAnswer> postForm(QString url, FormFields fields) {
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    // Declared after the manager, so the reply is destroyed first.
    std::unique_ptr<QNetworkReply> reply(network.post(request, FormUrlEncoding::encode(fields)));
    if (!reply->isFinished()) {
        co_await qCoro(reply.get(), &QNetworkReply::finished);
    }
    FormAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    co_return answer;
}
