#pragma once

#include <QCoroTask>

// Push notifications. The desktop has no push channel, so registering and
// unregistering the device complete at once and do nothing; the calls stay so
// the sign-in and sign-out sequences read the same on every platform.
class PushNotificationService {
public:
    QCoro::Task<> registerDevice();
    QCoro::Task<> unregisterDevice();
};
