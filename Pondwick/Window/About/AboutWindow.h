#pragma once

#include "Window/About/AboutPresenter.h"
#include "Window/Kit/WindowScheme.h"

#include <QPointer>

#include <QQuickWindow>

class QQmlEngine;
class QQuickItem;

namespace Pondwick {

// The About window: one small window for the life of the program, brought to the front at each
// opening with its credits built anew.
class AboutWindow : public QQuickWindow {
    Q_OBJECT

public:
    static const QUrl viewURL;

    // Makes the content at once; `isReady()` is false (the errors logged) when it cannot be made.
    // The window follows the scheme's light or dark colours (none: light); the scheme outlives it.
    explicit AboutWindow(QQmlEngine &engine, WindowScheme *scheme = nullptr, QWindow *parent = nullptr);
    ~AboutWindow() override;

    bool isReady() const { return m_view != nullptr; }
    AboutPresenter &presenter() { return m_presenter; }

    // On screen, in front, with the focus.
    void present();

private:
    void fitContent();
    void followScheme();

    AboutPresenter m_presenter;
    QQuickItem *m_view = nullptr;
    QPointer<WindowScheme> m_scheme;
};

} // namespace Pondwick
