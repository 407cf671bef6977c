#pragma once

#include "Platform/TrayAvailability.h"
#include "Settings/AppSettings.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The Appearance pane's rules: the tray switch's wording, and the note on how to reach the search
// window without an icon. There is no taskbar icon to switch here, so the tray icon alone decides
// whether the note shows: turned off, or turned on where the desktop shows no tray.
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
    // The settings and the tray's availability (none: a tray is always there) outlive the presenter.
    explicit AppearancePanePresenter(AppSettings *settings, TrayAvailability *tray = nullptr,
                                     QObject *parent = nullptr);

    static QString trayTitle();
    bool showsTrayIcon() const { return m_settings->showsMenuBarIcon(); }
    void setShowsTrayIcon(bool shows) { m_settings->setShowsMenuBarIcon(shows); }
    bool animatesPanel() const { return m_settings->animatesPanel(); }
    void setAnimatesPanel(bool animates) { m_settings->setAnimatesPanel(animates); }
    bool showsNoIconNote() const { return !m_settings->showsMenuBarIcon() || !trayIsAvailable(); }
    QString noIconNote() const;

    // The pane came on screen, or went off it: the tray is watched meanwhile.
    void appear();
    void disappear();

signals:
    void noIconNoteChanged();
    void showsTrayIconChanged();
    void animatesPanelChanged();

private:
    bool trayIsAvailable() const { return !m_tray || m_tray->isAvailable(); }

    AppSettings *m_settings;
    TrayAvailability *m_tray;
};

} // namespace Pondwick
