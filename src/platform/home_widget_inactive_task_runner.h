#pragma once

#include "platform/home_widget_task_runner.h"

// The task runner of a platform without background tasks: the handler it is
// given is never called.
class HomeWidgetInactiveTaskRunner : public HomeWidgetTaskRunner {
public:
    bool isAvailable() const override { return false; }
    void executeTask(TaskHandler) override {}
};
