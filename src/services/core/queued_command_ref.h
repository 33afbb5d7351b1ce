#pragma once

#include <QString>

#include <cstdint>
#include <memory>

#include "models/core/local_command.h"

// A reference to one journaled command: the scoped journal box, the command's
// key there, and the command as it was stored.
struct QueuedCommandRef {
    QString boxName;
    int64_t key = 0;
    std::shared_ptr<LocalCommand> command;
};
