/*
 * Shows a folder picker, suspends the coroutine until it finishes, and returns the first chosen
 * folder as an absolute path, or nothing when the user cancels.
 */
#include "Platform/QtFolderDialog.h"

#include <QCoroSignal>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

namespace Pondwick {

QCoro::Task<std::optional<QString>> showFolderDialog(FolderDialogRequest request)
{
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, request.message, request.startFolder);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, request.prompt);
    dialog->open();
    dialog->raise();
    dialog->activateWindow();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    // The dialog may have been deleted during the suspension; the QPointer is then null and must
    // not be dereferenced.
    if (!dialog)
        co_return std::nullopt;
    const QStringList chosen = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
    dialog->deleteLater();
    if (chosen.isEmpty())
        co_return std::nullopt;
    co_return QFileInfo(chosen.constFirst()).absoluteFilePath();
}

} // namespace Pondwick
