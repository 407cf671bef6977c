#include "Platform/QtFileDialogs.h"

#include <QApplication>
#include <QCoroSignal>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

#include <algorithm>

namespace Pondwick {

namespace {

// Shows the dialog without modality, so that every other window and the global shortcut keep
// working, and waits for its one answer. A stop rejects it.
QCoro::Task<QStringList> ask(QFileDialog *created, std::stop_token token)
{
    QPointer<QFileDialog> dialog = created;
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setWindowModality(Qt::NonModal);
    // Queued: the answer must not resume this frame from inside the stop.
    std::stop_callback closeOnStop(token, [dialog] {
        if (dialog)
            QMetaObject::invokeMethod(dialog.data(), &QDialog::reject, Qt::QueuedConnection);
    });
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog)
        co_return QStringList();
    QStringList chosen;
    if (result == QDialog::Accepted && !token.stop_requested()) {
        for (const auto &file : dialog->selectedFiles())
            chosen.append(QFileInfo(file).absoluteFilePath());
    }
    dialog->deleteLater();
    co_return chosen;
}

QString startFolder()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return QFileInfo(downloads).isDir() ? downloads : QDir::homePath();
}

QCoro::Task<std::optional<QString>> showSaveDialog(QString suggestedName, std::stop_token token)
{
    auto *dialog = new QFileDialog(nullptr, QStringLiteral("Download"), startFolder());
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Download"));
    dialog->selectFile(suggestedName);
    // Replacing an existing file needs the user's confirmation, which the dialog asks for.
    const QStringList chosen = co_await ask(dialog, std::move(token));
    if (chosen.isEmpty())
        co_return std::nullopt;
    co_return chosen.constFirst();
}

QCoro::Task<QStringList> showUploadDialog(std::stop_token token)
{
    // QFileDialog has no message line: the title and the button say what the dialog is for.
    auto *dialog = new QFileDialog(nullptr, QStringLiteral("Upload to Google Drive"), QDir::homePath());
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Upload"));
    co_return co_await ask(dialog, std::move(token));
}

bool isAnyOpen()
{
    // A dialog the desktop draws in our stead still counts as shown.
    const auto windows = QApplication::topLevelWidgets();
    return std::ranges::any_of(
        windows, [](QWidget *window) { return window->isVisible() && qobject_cast<QFileDialog *>(window) != nullptr; });
}

void cancelAll()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *dialog = qobject_cast<QFileDialog *>(window); dialog && dialog->isVisible())
            dialog->reject();
    }
}

} // namespace

FileDialogs qtFileDialogs()
{
    return {showSaveDialog, showUploadDialog, isAnyOpen, cancelAll};
}

} // namespace Pondwick
