// The core of the platform's push-message kit. The application never relies on
// it: where the platform has no push service the calls complete at once.
#pragma once

#include <QCoroTask>

class PushKitCore {
public:
    virtual ~PushKitCore() = default;

    // Readies the kit; completes once it is ready or known to be inactive.
    virtual QCoro::Task<> initialize() = 0;
};
