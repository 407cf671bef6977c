#pragma once

#include <QKeySequence>
#include <QString>

namespace Pondwick {

// The keys that reach a row from anywhere in the window, and how the rows name them: in this
// desktop's own key text ("Ctrl+1", "Ctrl+Shift+Return").
struct KeyHints {
    // The cap of the Return key in a row's "Open ↩" hint.
    static inline const QString returnCap = QStringLiteral("↩");

    // Ctrl+1 to Ctrl+6: the quick actions in table order, counted from 1.
    static QKeySequence quickAction(int position);
    // Ctrl+Return: downloads the file that Return targets.
    static QKeySequence download();
    // Ctrl+Shift+Return: continues the search in the browser.
    static QKeySequence continueInBrowser();

    // The keys as the desktop writes them.
    static QString text(const QKeySequence &keys);
    // "Shortcut: " and the keys, as assistive technologies read a row's hint.
    static QString shortcutHint(const QKeySequence &keys);
};

} // namespace Pondwick
