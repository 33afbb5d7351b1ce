#include "support/fake_connectivity.h"

QCoro::Task<QList<ConnectionKind>> FakeConnectivity::checkConnectivity() {
    // A copy: GCC 12 moves from a member named directly in co_return.
    QList<ConnectionKind> current = m_current;
    co_return current;
}

void FakeConnectivity::change(const QList<ConnectionKind>& kinds) {
    m_current = kinds;
    Q_EMIT connectivityChanged(kinds);
}
