#pragma once

#include <QStringList>

class QMimeData;

namespace Pondwick {

// What a drop on the tray icon would hand over. Tray icons on this desktop take no drops, so only
// the filter is kept: files reach the program by the search window, the upload dialog and the
// command line.
struct FileDropTarget {
    // The local files of the drag, as absolute paths in the drag's order; other links and text are
    // left out, and a drag without files gives none.
    static QStringList files(const QMimeData &data);
};

} // namespace Pondwick
