#include "support/test_server_fixture.h"

#include <QCoreApplication>

TestServerFixture::TestServerFixture() : m_previousBaseUrl(AppConfig::baseUrl()) {
    AppConfig::setBaseUrl(QString::fromStdString(server.baseUrl()));
}

TestServerFixture::~TestServerFixture() {
    // Clients finished with are deleted later; let that happen so their
    // connections close before the server stops.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    server.stop();
    AppConfig::setBaseUrl(m_previousBaseUrl);
}
