#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <vector>

#include "util/clock_timer.h"
#include "util/observable.h"

// The frame's reactions to the session: every time the user signs in, and
// every interval while signed in, the journal replay and the other sign-in
// work start, none of them waited for and none of their failures reported
// here (they stay in the journal). The first periodic run comes one interval
// after start, not at start; the timer is never stopped. A return to the
// application while signed in starts the resume work.
class SessionSync : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kReplayInterval{300};

    using Work = std::function<void()>;

    // `replay` starts one journal replay; `onSignIn` is what else each sign-in
    // starts, after the replay.
    SessionSync(const Rx<bool>& isLoggedIn, Work replay, std::vector<Work> onSignIn = {},
                std::chrono::milliseconds interval = kReplayInterval, QObject* parent = nullptr);

    std::chrono::milliseconds interval() const { return m_timer.interval(); }

    // What a return to the application starts while signed in.
    void setOnResume(std::vector<Work> work) { m_onResume = std::move(work); }
    // Follows the application's state; only becoming active does anything.
    void applicationStateChanged(Qt::ApplicationState state);

private:
    void tick();
    void signedInChanged(bool signedIn);

    const Rx<bool>& m_isLoggedIn;
    Work m_replay;
    std::vector<Work> m_onSignIn;
    std::vector<Work> m_onResume;
    ClockTimer m_timer;
};
