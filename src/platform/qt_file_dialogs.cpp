#include "platform/qt_file_dialogs.h"

#include <QCoroSignal>
#include <QDir>
#include <QFileDialog>

QFileDialog* QtFileDialogs::makeDialog(const FileDialogOptions& options) const {
    auto* dialog = new QFileDialog(m_window, options.title);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setWindowModality(Qt::WindowModal);
    if (!options.nameFilters.isEmpty()) {
        dialog->setNameFilters(options.nameFilters);
    }
    if (!options.directory.isEmpty()) {
        dialog->setDirectory(options.directory);
    }
    return dialog;
}

QCoro::Task<QStringList> QtFileDialogs::run(QPointer<QFileDialog> dialog) {
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    QStringList chosen;
    if (dialog && result == QDialog::Accepted) {
        chosen = dialog->selectedFiles();
    }
    if (dialog) {
        dialog->deleteLater();
    }
    co_return chosen;
}

QCoro::Task<QStringList> QtFileDialogs::openFiles(FileDialogOptions options) {
    QFileDialog* dialog = makeDialog(options);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(options.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    co_return co_await run(dialog);
}

QCoro::Task<std::optional<QString>> QtFileDialogs::saveFile(FileDialogOptions options) {
    QFileDialog* dialog = makeDialog(options);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!options.suggestedName.isEmpty()) {
        dialog->selectFile(options.suggestedName);
    }
    const QStringList chosen = co_await run(dialog);
    if (chosen.isEmpty()) {
        co_return std::nullopt;
    }
    co_return chosen.first();
}
