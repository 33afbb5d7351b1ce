#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkRequest>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

// One request of the home widget's refresh, bounded by a total time limit.
// The peer's certificate is always verified and redirects are not followed.
// Nothing when no answer came in time, the connection failed or the answer
// was longer than AnswerCaps::kRecord.
struct WidgetHttpAnswer {
    int status = 0;
    QByteArray body;
};

QCoro::Task<std::optional<WidgetHttpAnswer>> widgetHttpSend(QNetworkAccessManager& network,
                                                            QNetworkRequest request,
                                                            QByteArray method,
                                                            std::optional<QByteArray> body,
                                                            std::chrono::milliseconds limit);
