/*
 * Awaits the next opened() signal, so an emission before wait() is missed.
 */
#include "support/signal_gate.h"

QCoro::Task<int> SignalGate::wait() {
    const auto [value, failed] = co_await qCoro(this, &SignalGate::opened);
    if (failed) {
        throw std::runtime_error("gate failed");
    }
    co_return value;
}
