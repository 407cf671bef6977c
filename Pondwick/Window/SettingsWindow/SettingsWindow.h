#pragma once

#include <QQuickWindow>

namespace Pondwick {

// The settings window: a normal titled window with a close button, not resizable by the user.
// Closing only hides it, so that it comes back as it was.
class SettingsWindow : public QQuickWindow {
    Q_OBJECT

public:
    explicit SettingsWindow(QWindow *parent = nullptr);

    // The size the selected pane asks for, which the user cannot change.
    void setFixedSize(const QSize &size);

protected:
    bool event(QEvent *event) override;
};

} // namespace Pondwick
