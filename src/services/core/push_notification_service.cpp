/*
 * Both coroutines finish without suspending, so a caller awaiting them continues directly.
 */
#include "services/core/push_notification_service.h"

QCoro::Task<> PushNotificationService::registerDevice() {
    co_return;
}

QCoro::Task<> PushNotificationService::unregisterDevice() {
    co_return;
}
