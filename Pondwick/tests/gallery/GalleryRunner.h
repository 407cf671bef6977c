#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

class QQuickView;

namespace Pondwick::Gallery {

// Renders gallery pages to PNG files in one folder, with the software renderer.
class GalleryRunner {
public:
    explicit GalleryRunner(QDir output) : m_output(std::move(output)) {}

    // The pages compiled into the gallery, by name ("FileIcons"), sorted.
    static QStringList pages();
    // Renders each named state of `page` (or the page as it loads, when it names none); false when the
    // page did not load or QML warned while it was shown.
    bool render(const QString &page);

    QStringList written() const { return m_written; }

private:
    bool shoot(QQuickView &view, const QString &fileName);

    QDir m_output;
    QStringList m_written;
};

} // namespace Pondwick::Gallery
