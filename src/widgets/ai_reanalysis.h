// Asking the server to analyse a record again, then checking the record until
// its analysis is in: the same steps wherever a card or form offers the AI
// panel's re-queue button and the page shows the new comment when it comes.
#pragma once

#include <QCoroTask>
#include <QWidget>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include "util/mount_guard.h"
#include "util/poller.h"
#include "widgets/snack_bars.h"

namespace AiReanalysis {

inline constexpr int kChecks = 8;
inline constexpr std::chrono::milliseconds kInterval{5000};

// `requeue` asks the server; `fetch` reads the record once; `apply` takes the
// analysed record into the page (only while the page is shown). The checks
// stop without a word when the page closes; offline the box's copy never
// changes, so they run out and the user is told to try again later.
template <typename T>
QCoro::Task<> requeueAndWait(QWidget* page, std::function<QCoro::Task<>()> requeue,
                             std::function<QCoro::Task<std::optional<T>>()> fetch,
                             std::function<void(const T&)> apply) {
    MountGuard guard(page);
    try {
        QCoro::Task<> asking = requeue();
        co_await std::move(asking);
    } catch (...) {
        if (guard) {
            showApiError(page, std::current_exception(),
                         QStringLiteral("AI yorumu yenilenemedi."));
        }
        co_return;
    }
    if (!guard) {
        co_return;
    }
    showSnackBar(page, QStringLiteral("AI yorumu yenileniyor…"));
    // A poller of its own: a second request runs a second series of checks.
    Poller poller(page, kInterval, kChecks);
    const std::function<bool(const std::optional<T>&)> done = [](const std::optional<T>& record) {
        return record && record->aiProcessed.value_or(false);
    };
    QCoro::Task<PollResult<std::optional<T>>> polling =
        poller.run<std::optional<T>>(std::move(fetch), done);
    const PollResult<std::optional<T>> result = co_await std::move(polling);
    if (!guard || result.end == PollEnd::Stopped) {
        co_return;
    }
    if (result.end == PollEnd::Done) {
        apply(**result.answer);
        co_return;
    }
    showSnackBar(page,
                 QStringLiteral("AI yanıtı henüz gelmedi; biraz sonra yeniden deneyin."));
}

}  // namespace AiReanalysis
