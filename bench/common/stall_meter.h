// The gaps between the turns of the UI thread's event loop, measured by a
// timer on that thread: as wall time, and as the thread's own CPU time (what
// it spent working without turning the loop; on a loaded machine the wall gap
// also holds the time the thread waited for a core).
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "cpu_clock.h"

namespace bench {

inline double threadCpuMs() {
    return threadCpuSeconds() * 1e3;
}

inline double monotonicSeconds() {
    return cpuSecondsOf(CLOCK_MONOTONIC);
}

class StallMeter {
public:
    // `traceVariable`: an environment variable; set to 1 it prints each busy
    // stretch over 50 ms, set to another number those over that many ms.
    StallMeter(int intervalMs, const char* traceVariable) : m_traceOver(traceOver(traceVariable)) {
        m_timer.setInterval(intervalMs);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start() {
        m_wall.clear();
        m_busy.clear();
        m_clock.start();
        m_lastWall = 0;
        m_lastCpu = threadCpuMs();
        m_timer.start();
    }
    void stop() {
        m_timer.stop();
        tick();
    }
    static double longest(const std::vector<double>& gaps) {
        return gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end());
    }
    static size_t over(const std::vector<double>& gaps, double ms) {
        return size_t(std::count_if(gaps.begin(), gaps.end(), [ms](double g) { return g > ms; }));
    }
    const std::vector<double>& wall() const { return m_wall; }
    const std::vector<double>& busy() const { return m_busy; }

private:
    void tick() {
        const qint64 now = m_clock.nsecsElapsed();
        const double cpu = threadCpuMs();
        m_wall.push_back(double(now - m_lastWall) / 1e6);
        m_busy.push_back(cpu - m_lastCpu);
        if (m_traceOver > 0 && m_busy.back() > m_traceOver) {
            // The monotonic clock's reading lines a stretch up with a
            // profile taken with `perf record -k CLOCK_MONOTONIC`.
            std::printf("  busy %.0f ms ending at %.0f ms (monotonic %.3f s)\n", m_busy.back(),
                        double(now) / 1e6, monotonicSeconds());
        }
        m_lastWall = now;
        m_lastCpu = cpu;
    }

    static int traceOver(const char* variable) {
        if (!qEnvironmentVariableIsSet(variable)) {
            return 0;
        }
        const int ms = qEnvironmentVariableIntValue(variable);
        return ms > 1 ? ms : 50;
    }

    const int m_traceOver;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastWall = 0;
    double m_lastCpu = 0;
    std::vector<double> m_wall;
    std::vector<double> m_busy;
};

}  // namespace bench
