#pragma once

#include <QList>
#include <QStringList>

#include <optional>

#include "platform/file_dialogs.h"

// File dialogs that answer what the test scripted instead of asking anyone:
// each call takes the next scripted choice (a cancel when none is left) and
// keeps the options it was opened with.
class RecordingFileDialogs : public FileDialogs {
public:
    QCoro::Task<QStringList> openFiles(FileDialogOptions options) override {
        opened.append(options);
        co_return openChoices.isEmpty() ? QStringList() : openChoices.takeFirst();
    }
    QCoro::Task<std::optional<QString>> saveFile(FileDialogOptions options) override {
        saved.append(options);
        co_return saveChoices.isEmpty() ? std::nullopt : saveChoices.takeFirst();
    }

    // The files chosen in the next open dialogs, in order.
    QList<QStringList> openChoices;
    // The files chosen in the next save dialogs (nothing: cancelled).
    QList<std::optional<QString>> saveChoices;
    QList<FileDialogOptions> opened;
    QList<FileDialogOptions> saved;
};
