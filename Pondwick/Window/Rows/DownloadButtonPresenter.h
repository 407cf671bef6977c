#pragma once

#include "Model/AppModel.h"
#include "Model/DownloadQueue.h"
#include "Settings/AppSettings.h"
#include "Window/Formats/ByteCountText.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace Pondwick {

// What a download control draws for a state: a symbol, the progress ring or the spinner.
struct DownloadIcon {
    enum class Kind { symbol, progressRing, spinner };

    Kind kind = Kind::symbol;
    QString symbol; // symbol: its name
    QColor color;   // symbol: its colour
    double fraction = 0;
    bool isHovered = false; // progressRing: passed on, the stop square brightens
    double side = 0;        // the square the icon fills

    // For the views: "kind" ("symbol", "ring" or "spinner") and the fields above.
    QVariantMap toMap() const;
    bool operator==(const DownloadIcon &) const = default;
};

// Where a download started now would go, as the settings say: the words of the download button's
// help tag.
struct DownloadPlaceHint {
    AppSettings::DownloadPlace place = AppSettings::DownloadPlace::DownloadsFolder;
    QString chosenFolder;            // the chosen folder's path; empty when none is chosen
    bool chosenFolderExists = false; // it is an existing folder now

    // The settings as they stand.
    static DownloadPlaceHint of(const AppSettings &settings);
    bool operator==(const DownloadPlaceHint &) const = default;
};

// The round download control of an idle result row, and the icon family that the row's Download
// chip shares with it. For the views: set the state, the size, the hover and the settings, read
// the icon and the texts.
class DownloadButtonPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The row's download state as the app model gives it; empty when none was started.
    Q_PROPERTY(QVariant downloadState READ state WRITE setState NOTIFY inputsChanged)
    // The file's size in bytes; undefined when Drive gave none.
    Q_PROPERTY(QVariant size READ size WRITE setSize NOTIFY inputsChanged)
    Q_PROPERTY(bool isHovered READ isHovered WRITE setIsHovered NOTIFY inputsChanged)
    // Where downloads go; read again whenever an input changes, so the pointer's arrival reads
    // the folder as it is now.
    // (The app model's settings object.)
    Q_PROPERTY(QObject *settings READ settingsObject WRITE setSettingsObject NOTIFY inputsChanged)
    Q_PROPERTY(QVariantMap icon READ iconFields NOTIFY inputsChanged)
    Q_PROPERTY(QString hint READ hintText NOTIFY inputsChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY inputsChanged)
    Q_PROPERTY(QString accessibleValue READ accessibleValue NOTIFY inputsChanged)

public:
    using State = DownloadQueue::State;

    // The side of the button's icon and of the Download chip's glyph.
    static constexpr double iconSize = 22;

    using QObject::QObject;

    // The icon of a state at `size` points; hovered shows what a click does (reveal, try again).
    static DownloadIcon icon(const std::optional<State> &state, bool isHovered, double size);

    // The help tag: what a click does, for a file not downloaded yet where it will go, its size
    // and the shortcut.
    static QString hint(const std::optional<State> &state, std::optional<qint64> size, const DownloadPlaceHint &place,
                        const ByteCountText &bytes = ByteCountText::current());
    static QString accessibilityLabel(const std::optional<State> &state);
    static QString accessibilityValue(const std::optional<State> &state);

    // The first words of a fresh download's help tag.
    static QString destination(const DownloadPlaceHint &place);

    QVariant state() const { return m_state; }
    void setState(const QVariant &state);
    QVariant size() const { return m_size; }
    void setSize(const QVariant &size);
    bool isHovered() const { return m_isHovered; }
    void setIsHovered(bool hovered);
    AppSettings *settings() const { return m_settings; }
    void setSettings(AppSettings *settings);
    QObject *settingsObject() const { return m_settings; }
    void setSettingsObject(QObject *settings) { setSettings(qobject_cast<AppSettings *>(settings)); }

    QVariantMap iconFields() const;
    QString hintText() const;
    QString accessibleName() const;
    QString accessibleValue() const;

signals:
    void inputsChanged();

private:
    std::optional<State> currentState() const;

    QVariant m_state;
    QVariant m_size;
    bool m_isHovered = false;
    QPointer<AppSettings> m_settings;
};

} // namespace Pondwick
