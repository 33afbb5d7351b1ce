// The platform's runner of background tasks, which calls into the
// application while it is closed. The desktop has none; its runner is
// inactive and never calls.
#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

class HomeWidgetTaskRunner {
public:
    // Runs the named task; its answer tells the runner whether it succeeded.
    using TaskHandler = std::function<QCoro::Task<bool>(QString taskName)>;

    virtual ~HomeWidgetTaskRunner() = default;

    virtual bool isAvailable() const = 0;
    // Hands the runner the handler it calls for every task.
    virtual void executeTask(TaskHandler handler) = 0;
};
