/*
 * Maps a download's state to the icon, help tag and accessibility texts of its control. An empty
 * state means that no download was started; otherwise the state's kind selects the answer, and its
 * fraction or message fills it in. The functions keep nothing between calls, so a caller asks
 * again after a change. The four switches must agree on what a click does: stop while downloading
 * or waiting, show the file when finished, and try again after a failure.
 */
#include "Window/Rows/DownloadButtonRules.h"

#include "Model/GoogleColor.h"
#include "Texts/PlatformTexts.h"
#include "Window/Formats/Percent.h"
#include "Window/Kit/KeyHints.h"
#include "Window/Kit/WhiteAt.h"

#include <QDir>

namespace Pondwick {

namespace {

using Kind = DownloadQueue::StateKind;

// Has no full stop because accessibilityValue uses it alone, while hint appends its own sentence.
const QString waitingText = QStringLiteral("Waiting for your approval in the browser");
const QString stopLabel = QStringLiteral("Stop download");

DownloadIcon symbol(const QString &name, const QColor &color, double size)
{
    // The values follow the order of DownloadIcon's fields. Hover stays false because a symbol
    // shows it through its name or colour instead.
    return {DownloadIcon::Kind::symbol, name, color, 0, false, size};
}

} // namespace

DownloadPlaceHint DownloadPlaceHint::of(const AppSettings &settings)
{
    // Takes a snapshot: a folder that is removed or chosen later shows only after another call.
    return {settings.downloadPlace(), settings.chosenFolder(), settings.chosenFolderIsAvailable()};
}

QVariantMap DownloadIcon::toMap() const
{
    // Indexed by the enum's number, so the order must match DownloadIcon::Kind. The view's word
    // for progressRing is "ring".
    static const char *const kinds[] = {"symbol", "ring", "spinner"};
    return {{QStringLiteral("kind"), QString::fromLatin1(kinds[int(kind)])},
            {QStringLiteral("symbol"), symbol},
            {QStringLiteral("color"), color},
            {QStringLiteral("fraction"), fraction},
            {QStringLiteral("isHovered"), isHovered},
            {QStringLiteral("side"), side}};
}

DownloadIcon DownloadButtonRules::icon(const std::optional<State> &state, bool isHovered, double size)
{
    if (!state)
        return symbol(QStringLiteral("arrow.down.circle"), whiteAt(isHovered ? 0.95 : 0.7), size);
    switch (state->kind) {
    case Kind::Downloading:
        // The ring needs a known fraction; without one the download shares the spinner with the
        // wait for access. The ring is drawn at 0.9 of the size, so 22 points give 19.8.
        if (state->fraction)
            return {DownloadIcon::Kind::progressRing, {}, {}, *state->fraction, isHovered, 0.9 * size};
        break;
    case Kind::Finished:
        // On hover the symbol switches from the outcome to the action of a click, while the colour
        // still tells success from failure.
        return symbol(isHovered ? QStringLiteral("magnifyingglass.circle.fill")
                                : QStringLiteral("checkmark.circle.fill"),
                      GoogleColor::green(), size);
    case Kind::Failed:
        return symbol(isHovered ? QStringLiteral("arrow.clockwise.circle.fill")
                                : QStringLiteral("exclamationmark.circle.fill"),
                      GoogleColor::yellow(), size);
    case Kind::WaitingForAccess:
        break;
    }
    return {DownloadIcon::Kind::spinner, {}, {}, 0, false, size};
}

QString DownloadButtonRules::destination(const DownloadPlaceHint &place)
{
    using Place = AppSettings::DownloadPlace;
    switch (place.place) {
    case Place::Ask:
        return QStringLiteral("Download and choose where to save it");
    case Place::ChosenFolder:
        // A missing folder sends the file to Downloads, as the download itself does.
        if (place.chosenFolderExists && !place.chosenFolder.isEmpty()) {
            // Shows only the last part of the path, so /home/me/Work reads as “Work”. A root
            // folder has no such name, and then the whole path stands in.
            const QString name = QDir(place.chosenFolder).dirName();
            return QStringLiteral("Download to the folder “") + (name.isEmpty() ? place.chosenFolder : name) +
                   QStringLiteral("”");
        }
        break;
    case Place::DownloadsFolder:
        break;
    }
    return QStringLiteral("Download to the Downloads folder");
}

QString DownloadButtonRules::hint(const std::optional<State> &state, std::optional<qint64> size,
                                  const DownloadPlaceHint &place, const ByteCountText &bytes)
{
    if (!state) {
        // An unknown size leaves out the brackets as well, while a size of 0 counts as known and
        // is shown.
        const QString sizePart = size ? QStringLiteral(" (") + bytes.format(*size) + QLatin1Char(')') : QString();
        return destination(place) + sizePart + QStringLiteral(". ") + KeyHints::shortcutHint(KeyHints::download()) +
               QLatin1Char('.');
    }
    switch (state->kind) {
    case Kind::Downloading:
        return QStringLiteral("Downloading. Click to stop.");
    case Kind::Finished:
        return QStringLiteral("Downloaded. ") + PlatformTexts::clickToShowFile;
    case Kind::Failed:
        // Trimming removes the leading space that would remain if the failure carried no message.
        return (state->message + QStringLiteral(" Click to try again.")).trimmed();
    case Kind::WaitingForAccess:
        return waitingText + QStringLiteral(". Click to stop.");
    }
    return {};
}

// Names the action of a click, not the state; accessibilityValue supplies the progress, the wait
// or the failure message.
QString DownloadButtonRules::accessibilityLabel(const std::optional<State> &state)
{
    if (!state)
        return QStringLiteral("Download");
    switch (state->kind) {
    case Kind::Finished:
        return PlatformTexts::showInFileManager;
    case Kind::Failed:
        return QStringLiteral("Try the download again");
    case Kind::Downloading:
    case Kind::WaitingForAccess:
        break;
    }
    return stopLabel;
}

QString DownloadButtonRules::accessibilityValue(const std::optional<State> &state)
{
    if (!state)
        return {};
    switch (state->kind) {
    case Kind::Downloading:
        // Without a fraction there is no number to read out, so the value stays empty, as it does
        // for a finished download.
        return state->fraction ? QString::number(Percent::truncated(*state->fraction)) + QStringLiteral(" percent")
                               : QString();
    case Kind::Failed:
        return state->message;
    case Kind::WaitingForAccess:
        return waitingText;
    case Kind::Finished:
        break;
    }
    return {};
}

} // namespace Pondwick
