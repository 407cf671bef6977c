#pragma once

// A view of the window's QML under test, offscreen: compiled once from its source, its root item made
// anew with the test's objects, in a window drawn in software so that frames come without a GPU.

#include <QMimeData>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace Pondwick::Test {

// The shown items under `root` that match, depth first: the order in which columns draw them. Rows
// that repeaters make are found too.
inline void collectShown(QQuickItem *root, const std::function<bool(QQuickItem *)> &matches, QList<QQuickItem *> &found)
{
    if (!root || !root->isVisible())
        return;
    if (matches(root))
        found.append(root);
    for (QQuickItem *child : root->childItems())
        collectShown(child, matches, found);
}

inline QList<QQuickItem *> shownItems(QQuickItem *root, const std::function<bool(QQuickItem *)> &matches)
{
    QList<QQuickItem *> found;
    collectShown(root, matches, found);
    return found;
}

// The first of them, or null.
inline QQuickItem *firstShown(QQuickItem *root, const std::function<bool(QQuickItem *)> &matches)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (matches(root))
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = firstShown(child, matches))
            return found;
    }
    return nullptr;
}

// Drags `files` over `window` to `at`: into the window first when `entering`, dropped there when
// `drops`.
inline void dragFiles(QWindow *window, QPoint at, QMimeData *files, bool entering, bool drops)
{
    if (entering) {
        QDragEnterEvent enter(at, Qt::CopyAction, files, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
    }
    QDragMoveEvent move(at, Qt::CopyAction, files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    if (drops) {
        QDropEvent drop(at, Qt::CopyAction, files, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &drop);
    }
}

class ViewWindow {
public:
    // Compiles `qml` and shows the window, empty, at `size`; false (see errors()) when the view does
    // not compile or the window is not shown.
    bool open(const QByteArray &qml, QSize size)
    {
        if (!m_dir.isValid()) {
            m_errors = QStringLiteral("no folder for the view");
            return false;
        }
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        m_engine = std::make_unique<QQmlEngine>();
        m_component = std::make_unique<QQmlComponent>(m_engine.get());
        m_component->setData(qml, QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("View.qml"))));
        if (!m_component->isReady()) {
            m_errors = m_component->errorString();
            return false;
        }
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(size);
        m_window->show();
        m_errors = QStringLiteral("the window was not shown");
        return QTest::qWaitForWindowExposed(m_window.get());
    }

    // Makes the view's root item with `properties` and puts it in the window, in place of the last;
    // null (see errors()) when it cannot be made.
    QQuickItem *make(const QVariantMap &properties)
    {
        m_root.reset();
        m_root.reset(qobject_cast<QQuickItem *>(m_component->createWithInitialProperties(properties)));
        if (!m_root) {
            m_errors = m_component->errorString();
            return nullptr;
        }
        m_root->setParentItem(m_window->contentItem());
        return m_root.get();
    }

    // Drops the root item; the window and the compiled view stay for the next.
    void clear() { m_root.reset(); }

    // Drops the root item, the window and the engine, before the objects the view reads go.
    void close()
    {
        m_root.reset();
        m_window.reset();
        m_component.reset();
        m_engine.reset();
    }

    // The window takes the keyboard focus; false when it does not get it.
    bool activate()
    {
        m_window->requestActivate();
        m_errors = QStringLiteral("the window did not take the focus");
        return QTest::qWaitForWindowActive(m_window.get());
    }

    // A frame drawn after the changes so far: new items have their places.
    void settle()
    {
        QSignalSpy frame(m_window.get(), &QQuickWindow::frameSwapped);
        m_window->update();
        QVERIFY(frame.wait(5000));
    }

    QQuickWindow *window() const { return m_window.get(); }
    QQuickItem *root() const { return m_root.get(); }
    QString errors() const { return m_errors; }

private:
    QTemporaryDir m_dir;
    QString m_errors;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQmlComponent> m_component;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickItem> m_root;
};

} // namespace Pondwick::Test
