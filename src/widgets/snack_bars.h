#pragma once

#include <QString>

#include <exception>
#include <optional>

class QWidget;

// The message bars of the window that `context` sits in (nothing without a
// context). The message is shown as plain text.

// Shows a bar behind those already shown, for the usual time. No sound.
void showSnackBar(QWidget* context, const QString& message, bool isError = false);

// The same with a heading above the message.
void showTitledSnackBar(QWidget* context, const QString& title, const QString& message,
                        bool isError = false);

// Plays the error or the success sound and shows a short bar at once, in
// place of the bar shown.
void showCustomSnackBar(QWidget* context, const QString& message, bool isError = false);

// Shows a failed action as an error bar: an ApiException's own message, else
// the fallback, else a general text; the text of any other error never
// reaches the user.
void showApiError(QWidget* context, const std::exception_ptr& error,
                  const std::optional<QString>& fallback = std::nullopt);
