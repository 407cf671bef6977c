#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace Pondwick {

// What the About window shows: the program's icon, name and version and the credits, in the
// desktop's light or dark colours; its links open in the browser.
class AboutPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl iconSource READ iconSource CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)
    // Rich text, built anew by `refresh()`.
    Q_PROPERTY(QString credits READ credits NOTIFY creditsChanged)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY creditsChanged)
    Q_PROPERTY(QColor linkColor READ linkColor NOTIFY creditsChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor NOTIFY creditsChanged)
    // The dark colours; set by the window as the desktop's preference changes.
    Q_PROPERTY(bool dark READ isDark WRITE setDark NOTIFY creditsChanged)

public:
    explicit AboutPresenter(QObject *parent = nullptr);

    static QUrl iconSource() { return QUrl(QStringLiteral("qrc:/icons/pondwick.svg")); }
    static QString name() { return QStringLiteral("Pondwick"); }
    static QString version();
    QString credits() const { return m_credits; }
    QColor textColor() const;
    QColor linkColor() const;
    QColor backgroundColor() const;
    bool isDark() const { return m_dark; }
    void setDark(bool dark);

    // Builds the credits again, in the current colours.
    void refresh();
    Q_INVOKABLE void openLink(const QString &link) const;

    // Opens a page in the browser; nothing while empty.
    std::function<bool(const QUrl &)> openURL;

signals:
    void creditsChanged();

private:
    QString m_credits;
    bool m_dark = false;
};

} // namespace Pondwick
