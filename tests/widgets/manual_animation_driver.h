#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>

// Drives every Qt animation by a clock the test moves, so timed motion is
// checked without waiting. Installed for its lifetime.
class ManualAnimationDriver : public QAnimationDriver {
public:
    ManualAnimationDriver() { install(); }
    ~ManualAnimationDriver() override { uninstall(); }

    qint64 elapsed() const override { return m_time; }

    // Lets animations that were just started begin, then moves the clock on
    // by `ms` in frames of at most 16 ms.
    void advanceBy(int ms) {
        settle();
        while (ms > 0) {
            const int step = std::min(ms, 16);
            m_time += step;
            ms -= step;
            advance();
        }
        settle();
    }

    // Animations start through two queued calls; this delivers them (and
    // whatever the last frame posted, deferred deletions included).
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

protected:
    void start() override {
        m_time = 0;
        QAnimationDriver::start();
    }

private:
    qint64 m_time = 0;
};
