/*
 * Renders the gallery's QML pages to PNG files and reports whether a page loaded, was written and
 * raised no warnings. render() opens a page in a view of its own, steps through the root object's
 * states and has shoot() save each one. The warning count and the message handler belong to the
 * whole process, so pages have to be rendered one after another.
 */
#include "GalleryRunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickView>

namespace Pondwick::Gallery {

namespace {

// The leading colon suits QDir; render() puts "qrc" in front to form the URL.
const QString pagesFolder = QStringLiteral(":/qt-project.org/imports/PondwickGallery/pages");

// Warnings while a page shows; the runner fails the page when there are any.
int warnings = 0;
QtMessageHandler previousHandler = nullptr;

void countWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        ++warnings;
    previousHandler(type, context, message);
}

// Lets bindings, layouts and short animations (up to 0.3 s) finish before a shot.
void settle()
{
    QElapsedTimer clock;
    clock.start();
    // Events are processed rather than slept through, since animations and bindings need the event
    // loop to advance.
    while (clock.elapsed() < 350)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

QStringList GalleryRunner::pages()
{
    QStringList names;
    for (const QString &file : QDir(pagesFolder).entryList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name))
        names.append(file.chopped(4));
    return names;
}

bool GalleryRunner::render(const QString &page)
{
    // Installed once: a second install would return countWarnings itself as the previous handler,
    // and it would then call itself without end.
    if (!previousHandler)
        previousHandler = qInstallMessageHandler(countWarnings);
    // Reset before loading, so warnings raised while the page is created count too.
    warnings = 0;

    QQuickView view;
    // A muted desktop behind the window's own dark pieces.
    view.setColor(QColor(QStringLiteral("#56606e")));
    view.setResizeMode(QQuickView::SizeViewToRootObject);
    view.setSource(QUrl(QStringLiteral("qrc") + pagesFolder + QLatin1Char('/') + page + QStringLiteral(".qml")));
    if (view.status() != QQuickView::Ready || !view.rootObject()) {
        for (const auto &error : view.errors())
            qWarning().noquote() << error.toString();
        return false;
    }
    view.show();

    bool shot = true;
    QQmlListReference states(view.rootObject(), "states");
    if (states.count() == 0) {
        shot = shoot(view, page + QStringLiteral(".png"));
    } else {
        for (qsizetype i = 0; i < states.count(); ++i) {
            const QString name = states.at(i)->property("name").toString();
            view.rootObject()->setProperty("state", name);
            // shoot() stands first so that one failed shot does not skip the remaining states.
            shot = shoot(view, page + QLatin1Char('-') + name + QStringLiteral(".png")) && shot;
        }
    }
    return shot && warnings == 0;
}

bool GalleryRunner::shoot(QQuickView &view, const QString &fileName)
{
    settle();
    const QImage image = view.grabWindow();
    const QString path = m_output.filePath(fileName);
    if (image.isNull() || !image.save(path)) {
        qWarning().noquote() << "could not write" << path;
        return false;
    }
    m_written.append(path);
    return true;
}

} // namespace Pondwick::Gallery
