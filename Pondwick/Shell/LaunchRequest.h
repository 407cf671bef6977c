#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

namespace Pondwick {

// What a launch of the program asks of the running instance: open files, open the settings (the
// desktop entry's "Settings" action), or "reopen" (show or hide the search window) when it names
// neither.
struct LaunchRequest {
    enum class Kind { reopen, open, settings };

    Kind kind = Kind::reopen;
    QStringList files; // open: absolute paths, in the order given

    // The largest message a launch may send, and the most files it may name.
    static constexpr qsizetype maxMessageSize = 1024 * 1024;
    static constexpr qsizetype maxFiles = 1000;

    // The argument of the desktop entry's "Settings" action.
    static inline const QString settingsArgument = QStringLiteral("--show-settings");

    // From the command line without the program's name: each argument is a path (relative to
    // `workingFolder`) or a file:// URL; `settingsArgument` asks for the settings when no file is
    // named; anything else is ignored. No other argument changes behaviour.
    static LaunchRequest fromArguments(const QStringList &arguments, const QString &workingFolder);

    // The paths that are absolute, clean and exist, in order.
    static QStringList existingFiles(const QStringList &paths);

    QByteArray encode() const;
    // A message of another launch; none unless it is well formed. Paths that are not absolute or
    // do not exist are dropped; an open request left without files is none.
    static std::optional<LaunchRequest> decode(const QByteArray &message);

    bool operator==(const LaunchRequest &) const = default;
};

} // namespace Pondwick

Q_DECLARE_METATYPE(Pondwick::LaunchRequest)
