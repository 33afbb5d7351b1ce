/*
 * Asks the registered dialogs for a target path, then writes the data there. Both save functions
 * take their data by value, so it stays alive in the coroutine while the user chooses. A cancelled
 * dialog ends them before any file is touched.
 */
#include "platform/file_dialogs.h"

#include <QSaveFile>

#include <stdexcept>

#include "util/registry.h"

FileDialogs& FileDialogs::current() {
    return Registry::global().find<FileDialogs>();
}

QCoro::Task<std::optional<QString>> FileDialogs::saveBytes(FileDialogOptions options,
                                                           QByteArray bytes) {
    const std::optional<QString> path = co_await current().saveFile(std::move(options));
    if (!path) {
        co_return std::nullopt;
    }
    QSaveFile file(*path);
    // QSaveFile writes to a temporary file and replaces the target only in commit(). If 90 of 100
    // bytes get written, commit() is never reached and an existing target keeps its old content.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw std::runtime_error(
            QStringLiteral("cannot write %1: %2").arg(*path, file.errorString()).toStdString());
    }
    co_return path;
}

QCoro::Task<std::optional<QString>> FileDialogs::saveDownload(FileDialogOptions options,
                                                              DownloadedFile file) {
    const std::optional<QString> path = co_await current().saveFile(std::move(options));
    if (!path) {
        co_return std::nullopt;
    }
    QString error;
    if (!file.saveAs(*path, &error)) {
        throw std::runtime_error(
            QStringLiteral("cannot write %1: %2").arg(*path, error).toStdString());
    }
    co_return path;
}
