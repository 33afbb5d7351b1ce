// What the audit controllers tell the screen that asked, while it lives.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <optional>

#include "widgets/snack_bars.h"

namespace AuditFeedback {

// The error being handled: its server message, else the fallback.
inline void failed(const QPointer<QWidget>& context, const QString& fallback) {
    if (context) {
        showApiError(context.data(), std::current_exception(), fallback);
    }
}

inline void done(const QPointer<QWidget>& context, const QString& message) {
    if (context) {
        showSnackBar(context.data(), message);
    }
}

}  // namespace AuditFeedback
