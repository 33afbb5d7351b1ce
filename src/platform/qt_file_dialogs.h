#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

#include "platform/file_dialogs.h"

class QFileDialog;

// File dialogs over the program's window, opened with open() and awaited so
// no nested event loop runs. Each call has its own dialog, deleted when done.
// A dialog starts in the folder the caller names, else in the folder of the
// last file chosen through these dialogs, else in the user's Documents folder
// (the home folder without one), never in the process's working directory.
class QtFileDialogs final : public FileDialogs {
public:
    explicit QtFileDialogs(QWidget* window) : m_window(window) {}

    QCoro::Task<QStringList> openFiles(FileDialogOptions options) override;
    QCoro::Task<std::optional<QString>> saveFile(FileDialogOptions options) override;

    // The folder a dialog with these options starts in.
    QString startFolder(const FileDialogOptions& options) const;

private:
    QFileDialog* makeDialog(const FileDialogOptions& options) const;
    // The folder of the first file chosen goes into `lastFolder`, which the
    // dialog shares so that it outlives these dialogs.
    static QCoro::Task<QStringList> run(QPointer<QFileDialog> dialog,
                                        std::shared_ptr<QString> lastFolder);

    QPointer<QWidget> m_window;
    std::shared_ptr<QString> m_lastFolder = std::make_shared<QString>();
};
