/*
 * Builds a QFileDialog for each request, shows it without blocking and turns its finished signal
 * into a coroutine result. Both public calls take the common setup from makeDialog, set their own
 * mode and then wait in run, which records the chosen folder for later dialogs.
 */
#include "platform/qt_file_dialogs.h"

#include <QCoroSignal>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

QString QtFileDialogs::startFolder(const FileDialogOptions& options) const {
    if (!options.directory.isEmpty()) {
        return options.directory;
    }
    // The remembered folder may have gone since, so it is checked again; the caller's own folder
    // is taken unchecked.
    if (!m_lastFolder->isEmpty() && QFileInfo(*m_lastFolder).isDir()) {
        return *m_lastFolder;
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) {
        return documents;
    }
    return QDir::homePath();
}

QFileDialog* QtFileDialogs::makeDialog(const FileDialogOptions& options) const {
    auto* dialog = new QFileDialog(m_window, options.title);
    // run reads the selection after the dialog has closed, so closing must not delete it.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setWindowModality(Qt::WindowModal);
    if (!options.nameFilters.isEmpty()) {
        dialog->setNameFilters(options.nameFilters);
    }
    dialog->setDirectory(startFolder(options));
    return dialog;
}

QCoro::Task<QStringList> QtFileDialogs::run(QPointer<QFileDialog> dialog,
                                            std::shared_ptr<QString> lastFolder) {
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    QStringList chosen;
    // The window is the dialog's parent and can destroy it during the wait; the QPointer is then
    // null.
    if (dialog && result == QDialog::Accepted) {
        chosen = dialog->selectedFiles();
    }
    // A cancelled dialog leaves the remembered folder alone.
    if (!chosen.isEmpty()) {
        *lastFolder = QFileInfo(chosen.first()).absolutePath();
    }
    if (dialog) {
        // Deletion is deferred because this may be running inside the dialog's own finished
        // signal.
        dialog->deleteLater();
    }
    co_return chosen;
}

QCoro::Task<QStringList> QtFileDialogs::openFiles(FileDialogOptions options) {
    QFileDialog* dialog = makeDialog(options);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(options.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    co_return co_await run(dialog, m_lastFolder);
}

QCoro::Task<std::optional<QString>> QtFileDialogs::saveFile(FileDialogOptions options) {
    QFileDialog* dialog = makeDialog(options);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // The file to save need not exist yet, which AnyFile allows.
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!options.suggestedName.isEmpty()) {
        dialog->selectFile(options.suggestedName);
    }
    const QStringList chosen = co_await run(dialog, m_lastFolder);
    if (chosen.isEmpty()) {
        co_return std::nullopt;
    }
    co_return chosen.first();
}
