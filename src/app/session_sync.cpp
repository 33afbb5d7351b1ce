/*
 * Starts work at sign-in, at each timer interval and when the application becomes active, and does
 * nothing on any of these while the user is signed out. The timer keeps running through a
 * sign-out, so each tick checks the flag itself.
 */
#include "app/session_sync.h"

#include <QGuiApplication>

SessionSync::SessionSync(const Rx<bool>& isLoggedIn, Work replay, std::vector<Work> onSignIn,
                         std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent)
    , m_isLoggedIn(isLoggedIn)
    , m_replay(std::move(replay))
    , m_onSignIn(std::move(onSignIn)) {
    connect(&m_timer, &ClockTimer::timeout, this, &SessionSync::tick);
    m_timer.start(interval);
    isLoggedIn.subscribe(this, [this](bool signedIn) { signedInChanged(signedIn); });
    // Under a plain QCoreApplication the cast gives null and no state changes are followed.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::applicationStateChanged, this,
                &SessionSync::applicationStateChanged);
    }
}

void SessionSync::applicationStateChanged(Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive || !m_isLoggedIn()) {
        return;
    }
    for (const Work& work : m_onResume) {
        work();
    }
}

void SessionSync::tick() {
    if (m_isLoggedIn()) {
        // The replay must be callable: an empty std::function throws here.
        m_replay();
    }
}

void SessionSync::signedInChanged(bool signedIn) {
    if (!signedIn) {
        return;
    }
    m_replay();
    for (const Work& work : m_onSignIn) {
        work();
    }
}
