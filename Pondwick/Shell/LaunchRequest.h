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

    // The largest message a launch may send, and the most files one message may name. A launch
    // naming more sends several messages.
    static constexpr qsizetype maxMessageSize = 1024 * 1024;
    static constexpr qsizetype maxFiles = 1000;

    // The argument of the desktop entry's "Settings" action.
    static inline const QString settingsArgument = QStringLiteral("--show-settings");

    // The paths that are absolute, clean and exist, in order.
    static QStringList existingFiles(const QStringList &paths);

    // The messages that carry this request, in order: one, or for many files as many as keep each
    // within `maxMessageSize` and `maxFiles`.
    QList<LaunchRequest> batches() const;

    QByteArray encode() const;
    // A message of another launch; none unless it is well formed: an open request names at least
    // one file, each an absolute, clean path (whether it still exists is for the receiver to see).
    // `problem` receives why a message is none, in words for the user.
    static std::optional<LaunchRequest> decode(const QByteArray &message, QString *problem = nullptr);

    bool operator==(const LaunchRequest &) const = default;
};

// The program's command line, read with the usual conventions: options first or anywhere, `--`
// ends them; every other argument is a file to upload, as a path or a file: URL.
struct CommandLine {
    enum class Action {
        launch,  // start, or hand `request` to the running copy
        help,    // print `usage()` on standard output
        version, // print the version
        error,   // print `error` and the usage on standard error, exit 2
    };

    Action action = Action::launch;
    LaunchRequest request;
    QString error;
    // One line per argument that names no readable local file ("pondwick: NAME: no such file").
    QStringList problems;
    // Files were named and none of them can be opened: the launch has nothing to do.
    bool nothingToOpen = false;

    static CommandLine parse(const QStringList &arguments, const QString &workingFolder);
    static QString usage();
    static QString versionText();
};

} // namespace Pondwick

Q_DECLARE_METATYPE(Pondwick::LaunchRequest)
