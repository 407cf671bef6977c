/*
 * Shows a QML view bound to the window's own presenter, in a window held to the size of its
 * content. Scheme changes pass through `followScheme()` to the presenter and the window's
 * background; changes of the view's implicit size pass through `fitContent()`.
 */
#include "Window/About/AboutWindow.h"

#include "Window/Kit/QmlFactory.h"

#include <QQuickItem>
#include <QtMath>

namespace Pondwick {

const QUrl AboutWindow::viewURL(QStringLiteral("qrc:/qt-project.org/imports/Pondwick/Window/About/AboutView.qml"));

AboutWindow::AboutWindow(QQmlEngine &engine, WindowScheme *scheme, QWindow *parent)
    : QQuickWindow(parent), m_scheme(scheme)
{
    setTitle(QStringLiteral("About Pondwick"));
    setFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_view = QmlFactory::makeItem(engine, viewURL, {{QStringLiteral("about"), QVariant::fromValue(&m_presenter)}});
    // Without a view nothing is connected, so `fitContent()`, which needs one, never runs.
    if (!m_view)
        return;
    m_view->setParentItem(contentItem());
    if (m_scheme) {
        connect(m_scheme, &WindowScheme::changed, this, &AboutWindow::followScheme);
        m_scheme->attach(this);
    }
    followScheme();
    connect(m_view, &QQuickItem::implicitWidthChanged, this, &AboutWindow::fitContent);
    connect(m_view, &QQuickItem::implicitHeightChanged, this, &AboutWindow::fitContent);
    fitContent();
}

AboutWindow::~AboutWindow()
{
    // The view uses `m_presenter`, so it must go first: members are destroyed right after this
    // body.
    delete m_view;
}

void AboutWindow::fitContent()
{
    // Rounded up so that a fractional size, such as 300.2, does not cut off the content's edge.
    const QSize size(qCeil(m_view->implicitWidth()), qCeil(m_view->implicitHeight()));
    m_view->setSize(size);
    setMinimumSize(size);
    setMaximumSize(size);
    resize(size);
}

void AboutWindow::followScheme()
{
    m_presenter.setDark(m_scheme && m_scheme->isDark());
    setColor(m_presenter.backgroundColor());
}

void AboutWindow::present()
{
    m_presenter.refresh();
    setColor(m_presenter.backgroundColor());
    show();
    raise();
    requestActivate();
}

} // namespace Pondwick
