#include "support/fake_session.h"

QCoro::Task<QString> FakeSession::accessToken() {
    // A copy: GCC 12 moves from a member named directly in co_return.
    QString current = token;
    co_return current;
}
