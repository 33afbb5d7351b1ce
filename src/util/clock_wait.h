#pragma once

#include <QCoroTask>

#include <chrono>

// Resumes after `delay` measured on the application's clock, so a test's
// manual clock decides when.
QCoro::Task<> waitOnClock(std::chrono::milliseconds delay);
