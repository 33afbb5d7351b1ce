/*
 * Completes at once with a fixed string, asking no server.
 */
#include "harness_session.h"

QCoro::Task<QString> HarnessSession::accessToken() {
    co_return QStringLiteral("harness-token");
}
