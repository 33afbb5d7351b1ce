#pragma once

#include <functional>

namespace quorv {

// Runs a task later, never before it returns: change events are delivered
// through it so that they arrive after the operation that raised them. The
// store's default queues tasks for Quorv::processEvents(); an application
// posts them to its event loop.
using Dispatcher = std::function<void(std::function<void()>)>;

}  // namespace quorv
