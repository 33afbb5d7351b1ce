#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include "util/json.h"

// A self-registration: what the form sends to the default application
// server's "/auth/register", and how the screen reads the answer.
struct RegisterRequest {
    QString firstName;
    QString lastName;
    QString username;
    QString email;
    QString password;
    QString corporationName;

    enum class Outcome { Created, Closed, Refused, ConnectionFailed };
    struct Answer {
        Outcome outcome = Outcome::ConnectionFailed;
        // The text of a refusal.
        QString message;
    };

    // The body in its fixed key order: trimmed texts, the password as typed,
    // no "corporationName" when that is empty after trimming.
    Json body() const;

    // POSTs the body as JSON, without a token, within the client's usual time
    // limit. Never throws: a failure to send or receive is ConnectionFailed.
    static QCoro::Task<Answer> send(RegisterRequest request, QString serverUrl);

    // The answer's "message" (or, when that is missing or null, its "error")
    // when it is a text that is not empty; otherwise
    // "Kayıt başarısız (<status>).".
    static QString errorMessage(int status, const QByteArray& body);
    static Answer read(int status, const QByteArray& body);
};
