#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace Pondwick {

struct FolderDialogRequest {
    QString prompt;      // the confirm button
    QString message;     // what the dialog asks for
    QString startFolder; // empty: the dialog's own choice
};

// Lets the user pick one folder (new folders can be made); the chosen absolute path, or none when
// the user cancelled.
using FolderDialog = std::function<QCoro::Task<std::optional<QString>>(FolderDialogRequest)>;

} // namespace Pondwick
