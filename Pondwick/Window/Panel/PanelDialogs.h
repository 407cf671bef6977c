#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>

namespace Pondwick {

// The two file dialogs the search window asks the user with. Each is shown without blocking the
// event loop (the global shortcut keeps working while it is open) and gives its answer once; a
// stop closes it as cancelled.
struct PanelDialogs {
    // Where a download goes: the chosen file's absolute path, none when cancelled.
    using Save = std::function<QCoro::Task<std::optional<QString>>(QString suggestedName, std::stop_token token)>;
    // Files to upload: their absolute paths, empty when cancelled.
    using Open = std::function<QCoro::Task<QStringList>(std::stop_token token)>;

    Save save = showSaveDialog;
    Open open = showUploadDialog;

    // The desktop's dialogs (QFileDialog).
    static QCoro::Task<std::optional<QString>> showSaveDialog(QString suggestedName, std::stop_token token);
    static QCoro::Task<QStringList> showUploadDialog(std::stop_token token);

    // A file dialog of the program is open: these two, or the settings' folder chooser.
    static bool isAnyOpen();
};

} // namespace Pondwick
