// A dispatcher for tests: events wait until the test drains them, so a test
// can tell what arrived during an operation (nothing) from what came after.
#pragma once

#include <deque>
#include <functional>
#include <memory>

#include "quorv/dispatcher.h"

namespace quorv::test {

class EventQueue {
public:
    Dispatcher dispatcher() {
        return [tasks = m_tasks](std::function<void()> task) { tasks->push_back(std::move(task)); };
    }
    std::size_t pending() const { return m_tasks->size(); }
    void drain() {
        while (!m_tasks->empty()) {
            auto task = std::move(m_tasks->front());
            m_tasks->pop_front();
            task();
        }
    }

private:
    std::shared_ptr<std::deque<std::function<void()>>> m_tasks =
        std::make_shared<std::deque<std::function<void()>>>();
};

}  // namespace quorv::test
