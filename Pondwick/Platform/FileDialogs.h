#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>

namespace Pondwick {

// The file dialogs that ask where a download goes and which files to upload. Each is shown without
// blocking the event loop (the global shortcut keeps working while it is open) and gives its answer
// once; a stop closes it as cancelled. Members left empty answer as cancelled, or "none open".
struct FileDialogs {
    // Where a download goes: the chosen file's absolute path, none when cancelled.
    using Save = std::function<QCoro::Task<std::optional<QString>>(QString suggestedName, std::stop_token token)>;
    // Files to upload: their absolute paths, empty when cancelled.
    using Open = std::function<QCoro::Task<QStringList>(std::stop_token token)>;

    Save save;
    Open open;
    // A file dialog of the program is open: these two, or the settings' folder chooser.
    std::function<bool()> isAnyOpen;
    // Ends every open file dialog as cancelled, so that the work waiting for one ends too.
    std::function<void()> cancelAll;
};

} // namespace Pondwick
