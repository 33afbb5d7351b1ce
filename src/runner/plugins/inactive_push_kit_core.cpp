/*
 * Has nothing to set up, so the task finishes without waiting.
 */
#include "runner/plugins/inactive_push_kit_core.h"

QCoro::Task<> InactivePushKitCore::initialize() {
    co_return;
}
