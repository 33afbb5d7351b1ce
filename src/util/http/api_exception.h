#pragma once

#include <QString>

#include <stdexcept>

#include "util/http/h_response.h"

// A server answer other than the one the caller expected: its status and the
// Turkish message for the user.
class ApiException : public std::runtime_error {
public:
    ApiException(int statusCode, QString message);

    int statusCode() const { return m_statusCode; }
    const QString& message() const { return m_message; }

private:
    int m_statusCode;
    QString m_message;
};

// The fixed message for a status ("İstenen kayıt bulunamadı." for 404 ...).
QString defaultApiMessage(int statusCode);

// The answer's own non-empty "message" text when its body is a JSON object that
// has one, otherwise the fixed message of its status. Never fails.
ApiException apiExceptionFromResponse(const HResponse& response);
