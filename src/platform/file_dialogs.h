// The platform's file open and save dialogs. The dialogs are awaited, never run
// in a nested event loop.
#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

#include "util/http/downloaded_file.h"

struct FileDialogOptions {
    QString title{};
    // Qt name filters such as "Excel (*.xlsx)"; empty allows every file.
    QStringList nameFilters{};
    // The folder to start in; empty means the platform's choice.
    QString directory{};
    // The file name offered by a save dialog.
    QString suggestedName{};
    // An open dialog that lets the user pick several files.
    bool multiple = false;
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // The running application's dialogs: the program's plug-in, or the
    // library's own when it gave none (tests register RecordingFileDialogs).
    // Throws RegistryError when none is registered.
    static FileDialogs& current();
    // Asks the current dialogs where to save and writes `bytes` there whole or
    // not at all. The chosen path, or nothing when the user cancelled; throws
    // std::runtime_error naming the file's error when it cannot be written.
    static QCoro::Task<std::optional<QString>> saveBytes(FileDialogOptions options,
                                                         QByteArray bytes);
    // The same for a downloaded file, copied from where it was kept.
    static QCoro::Task<std::optional<QString>> saveDownload(FileDialogOptions options,
                                                            DownloadedFile file);

    // The chosen existing files; empty when the user cancelled.
    virtual QCoro::Task<QStringList> openFiles(FileDialogOptions options) = 0;
    // The chosen file to write; nothing when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> saveFile(FileDialogOptions options) = 0;
};
