/*
 * Lets two coroutines compete for one AsyncMutex and reads their order from a shared log.
 */
#include "util/async_mutex.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/run_coroutine.h"
#include "support/signal_gate.h"

namespace {

QCoro::Task<> asyncMutexHolder(AsyncMutex* mutex, SignalGate* gate, std::vector<int>* log, int n) {
    // The lock lives until the coroutine ends, so -n is logged while it is still held.
    const AsyncMutex::Lock lock = co_await mutex->lock();
    log->push_back(n);
    co_await gate->wait();
    log->push_back(-n);
}

TEST(AsyncMutex, LetsOneHolderInAtATime) {
    AsyncMutex mutex;
    SignalGate firstGate;
    SignalGate secondGate;
    std::vector<int> log;
    auto first = asyncMutexHolder(&mutex, &firstGate, &log, 1);
    auto second = asyncMutexHolder(&mutex, &secondGate, &log, 2);
    // Both coroutines have already run to their first suspension; the second is waiting for the
    // lock.
    EXPECT_EQ(log, std::vector<int>{1});
    EXPECT_TRUE(mutex.isLocked());
    firstGate.open(0);
    EXPECT_TRUE(waitUntil([&log] { return log.size() == 3; }));
    EXPECT_EQ(log, (std::vector<int>{1, -1, 2}));
    secondGate.open(0);
    runCoroutine(std::move(second));
    runCoroutine(std::move(first));
    EXPECT_FALSE(mutex.isLocked());
}

}  // namespace
