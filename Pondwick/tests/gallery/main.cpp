// Renders the gallery pages to PNG files: pondwick-gallery <output folder> [page name ...]

#include "GalleryRunner.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTextStream>

using namespace Pondwick::Gallery;

int main(int argc, char *argv[])
{
    // The software renderer, as on machines without a GPU.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);

    // The application has already removed the options Qt handles itself, such as -platform, so the
    // first argument left is the output folder.
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty()) {
        QTextStream(stderr) << "usage: pondwick-gallery <output folder> [page name ...]\n";
        return 2;
    }
    QDir output(arguments.first());
    // Creates the folder itself with its missing parents, and also succeeds when it is already
    // there.
    if (!output.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "cannot create " << output.path() << "\n";
        return 1;
    }
    QStringList pages = GalleryRunner::pages();
    const QStringList chosen = arguments.mid(1);
    if (!chosen.isEmpty()) {
        // Filtering keeps the order of GalleryRunner::pages(), whatever the order on the command
        // line. A name that matches nothing stops the run only when no page is left.
        pages.removeIf([&](const QString &page) { return !chosen.contains(page); });
        if (pages.isEmpty()) {
            QTextStream(stderr) << "no page named " << chosen.join(QStringLiteral(", "))
                                << "; pages: " << GalleryRunner::pages().join(QStringLiteral(", ")) << "\n";
            return 2;
        }
    }

    GalleryRunner runner(output);
    QStringList failed;
    for (const QString &page : pages) {
        // A failed page does not stop the ones after it; its name is kept for the closing report.
        if (!runner.render(page))
            failed.append(page);
    }
    for (const QString &path : runner.written())
        out << path << "\n";
    out << runner.written().size() << " images in " << output.absolutePath() << "\n";
    if (!failed.isEmpty()) {
        out << "pages with errors or warnings: " << failed.join(QStringLiteral(", ")) << "\n";
        // Status 1 means the work failed, while 2 above means the arguments were wrong.
        return 1;
    }
    return 0;
}
