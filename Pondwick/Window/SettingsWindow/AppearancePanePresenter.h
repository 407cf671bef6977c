#pragma once

#include "Settings/AppSettings.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The Appearance pane's rules: the tray switch's wording, and the note on how to reach the search
// window without an icon. There is no taskbar icon to switch here, so the tray icon alone decides
// whether the note shows.
class AppearancePanePresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(QString trayTitle READ trayTitle CONSTANT)
    // The two switches, read from and written to the settings.
    Q_PROPERTY(bool showsTrayIcon READ showsTrayIcon WRITE setShowsTrayIcon NOTIFY showsTrayIconChanged)
    Q_PROPERTY(bool animatesPanel READ animatesPanel WRITE setAnimatesPanel NOTIFY animatesPanelChanged)
    Q_PROPERTY(bool showsNoIconNote READ showsNoIconNote NOTIFY noIconNoteChanged)
    Q_PROPERTY(QString noIconNote READ noIconNote NOTIFY noIconNoteChanged)

public:
    // The settings outlive the presenter.
    explicit AppearancePanePresenter(AppSettings *settings, QObject *parent = nullptr);

    static QString trayTitle();
    bool showsTrayIcon() const { return m_settings->showsMenuBarIcon(); }
    void setShowsTrayIcon(bool shows) { m_settings->setShowsMenuBarIcon(shows); }
    bool animatesPanel() const { return m_settings->animatesPanel(); }
    void setAnimatesPanel(bool animates) { m_settings->setAnimatesPanel(animates); }
    bool showsNoIconNote() const { return !m_settings->showsMenuBarIcon(); }
    QString noIconNote() const;

signals:
    void noIconNoteChanged();
    void showsTrayIconChanged();
    void animatesPanelChanged();

private:
    AppSettings *m_settings;
};

} // namespace Pondwick
