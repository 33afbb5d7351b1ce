#pragma once

#include <chrono>

#include "support/run_coroutine.h"

// Turns the event loop until no request is in flight, no worker runs, no
// list answer waits to be boxed and no widget tree is still being built in
// steps: what a test's services may still be doing for it once its screen is
// gone.
bool waitForBackgroundWork(std::chrono::milliseconds deadline = kCoroutineSafetyDeadline);
