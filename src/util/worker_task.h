// Work handed to a worker thread and awaited from the caller's.
#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

// Runs `work` on a worker thread and answers its result. An exception it
// throws crosses back as its message only and is raised on the caller's
// thread as `Error` (made from that message). GCC 12: give the work as a
// named local and await a named task.
template <typename Error, typename Work>
QCoro::Task<std::invoke_result_t<Work&>> runOnWorker(Work work) {
    using Result = std::invoke_result_t<Work&>;
    struct Outcome {
        std::optional<Result> result;
        std::optional<std::string> error;
    };
    auto guarded = [work = std::move(work)]() mutable -> Outcome {
        try {
            return {work(), std::nullopt};
        } catch (const std::exception& error) {
            return {std::nullopt, std::string(error.what())};
        }
    };
    QFuture<Outcome> running = QtConcurrent::run(std::move(guarded));
    Outcome outcome = co_await running;
    if (outcome.error) {
        throw Error(*outcome.error);
    }
    Result result = std::move(*outcome.result);
    co_return result;
}
