#pragma once

#include "platform/push_kit_core.h"

// The push kit's core where the program has no push service: registered like
// the other plug-ins, it does nothing and its calls complete at once.
class InactivePushKitCore final : public PushKitCore {
public:
    QCoro::Task<> initialize() override;
};
