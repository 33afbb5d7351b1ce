// The QR check-in's two calls: a new short-lived token for the authorised
// person's screen, and a punch of the signed-in user's own employee by a
// scanned token. A status other than 200 raises ApiException.
#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

#include "util/date_time.h"

class SessionContext;

struct AttendanceQrToken {
    QString id;  // the text the code carries; a credential, never logged
    std::optional<DateTime> expiresAt;
};

class AttendanceQrService {
public:
    explicit AttendanceQrService(SessionContext& session) : m_session(session) {}

    QCoro::Task<AttendanceQrToken> generate();
    // `logType` is "IN" or "OUT"; the token goes as one path segment.
    QCoro::Task<> scan(QString token, QString logType);

private:
    SessionContext& m_session;
};
