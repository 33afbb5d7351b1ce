#pragma once

#include "platform/network_connectivity.h"

// A connectivity source whose answer and change events a test controls.
class FakeConnectivity : public NetworkConnectivity {
    Q_OBJECT

public:
    explicit FakeConnectivity(QList<ConnectionKind> current = {ConnectionKind::Wifi})
        : m_current(std::move(current)) {}

    QCoro::Task<QList<ConnectionKind>> checkConnectivity() override;
    void change(const QList<ConnectionKind>& kinds);

private:
    QList<ConnectionKind> m_current;
};
