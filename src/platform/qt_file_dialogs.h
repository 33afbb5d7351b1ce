#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/file_dialogs.h"

class QFileDialog;

// File dialogs over the program's window, opened with open() and awaited so
// no nested event loop runs. Each call has its own dialog, deleted when done.
class QtFileDialogs final : public FileDialogs {
public:
    explicit QtFileDialogs(QWidget* window) : m_window(window) {}

    QCoro::Task<QStringList> openFiles(FileDialogOptions options) override;
    QCoro::Task<std::optional<QString>> saveFile(FileDialogOptions options) override;

private:
    QFileDialog* makeDialog(const FileDialogOptions& options) const;
    static QCoro::Task<QStringList> run(QPointer<QFileDialog> dialog);

    QPointer<QWidget> m_window;
};
