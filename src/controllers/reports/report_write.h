#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

#include "widgets/snack_bars.h"

// Inside a catch: the error over `context` while that is still shown, with
// `failed` for an error that is no server answer.
inline void reportFailure(const QPointer<QWidget>& context, const QString& failed) {
    if (context) {
        showApiError(context, std::current_exception(), failed);
    }
}

// Awaits a report write and tells its outcome over `context` while that is
// still shown: a record back shows `done`; none shows `failed` as an error;
// a raised error goes through showApiError with `failed` as its fallback.
// Never raises; the record, or none.
template <typename R>
QCoro::Task<std::optional<R>> reportWrite(QCoro::Task<std::optional<R>> call,
                                          QPointer<QWidget> context, QString done,
                                          QString failed) {
    try {
        std::optional<R> result = co_await std::move(call);
        if (context) {
            showCustomSnackBar(context, result ? done : failed, !result);
        }
        co_return result;
    } catch (...) {
        reportFailure(context, failed);
    }
    co_return std::nullopt;
}


