#pragma once

#include "Model/AppModel.h"
#include "Model/DownloadQueue.h"
#include "Settings/AppSettings.h"
#include "Window/Formats/ByteCountText.h"

#include <QColor>
#include <QString>
#include <QVariantMap>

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
// chip shares with it.
struct DownloadButtonRules {
    using State = DownloadQueue::State;

    // The side of the button's icon and of the Download chip's glyph.
    static constexpr double iconSize = 22;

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
};

} // namespace Pondwick
