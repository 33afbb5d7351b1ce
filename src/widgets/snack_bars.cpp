/*
 * Turns a message into a bar request for the host of the context's window. Plain and titled
 * messages queue behind the bar shown, while custom ones and API errors take its place and come
 * with a sound.
 */
#include "widgets/snack_bars.h"

#include "services/core/sound_service.h"
#include "util/http/api_error_message.h"
#include "widgets/snack_bar_host.h"

void showSnackBar(QWidget* context, const QString& message, bool isError) {
    if (SnackBarHost* host = SnackBarHost::of(context)) {
        host->enqueue({message, isError, SnackBar::Kind::Standard});
    }
}

void showTitledSnackBar(QWidget* context, const QString& title, const QString& message,
                        bool isError) {
    if (SnackBarHost* host = SnackBarHost::of(context)) {
        host->enqueue({message, isError, SnackBar::Kind::Standard, title});
    }
}

void showCustomSnackBar(QWidget* context, const QString& message, bool isError) {
    // The sound is requested before the host is looked up, so even a call without a context asks
    // for it.
    if (isError) {
        SoundService::error();
    } else {
        SoundService::success();
    }
    if (SnackBarHost* host = SnackBarHost::of(context)) {
        host->replaceCurrent({message, isError, SnackBar::Kind::Short});
    }
}

void showApiError(QWidget* context, const std::exception_ptr& error,
                  const std::optional<QString>& fallback) {
    showCustomSnackBar(context, apiErrorMessage(error, fallback), true);
}
