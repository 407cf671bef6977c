/*
 * Turns command-line arguments into a launch request, and a request into compact JSON and back.
 * CommandLine::parse resolves names against the sender's working folder and checks them there. A
 * request with files then passes through batches, which cuts the list to the message limits, and
 * encode, which writes each part. The receiver runs decode, which accepts just the shapes encode
 * can write, so a new kind or key has to be added to both. No call leaves state behind for the
 * next.
 */
#include "Shell/LaunchRequest.h"

#include "Platform/LocalFileUrl.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace Pondwick {

namespace {

const QString requestKey = QStringLiteral("request");
const QString filesKey = QStringLiteral("files");
const QString reopenValue = QStringLiteral("reopen");
const QString openValue = QStringLiteral("open");
const QString settingsValue = QStringLiteral("settings");

// Compares the path with its own cleaned form: "/a/b" passes, while "/a/../b" and "/a/" fail
// because cleaning changes them. The file system is not consulted.
bool isCleanAbsolute(const QString &path)
{
    return path.startsWith(QLatin1Char('/')) && QDir::cleanPath(path) == path;
}

// The local path an argument names, or why it names none.
struct Named {
    QString path;
    QString problem;
};

// Exactly one of the two fields comes back filled. Existence is not checked here; parse does that
// afterwards.
Named pathOf(const QString &argument, const QString &workingFolder)
{
    if (argument.isEmpty())
        return {{}, QStringLiteral("no such file")};
    // A URL ("file:…", "https://…"); a bare path has no scheme.
    const bool isURL =
        argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) || argument.contains(QLatin1String("://"));
    if (isURL) {
        if (const auto path = localFilePath(QUrl(argument)))
            return {*path, {}};
        return {{}, QStringLiteral("not a file on this computer")};
    }
    // Resolved here because the receiver has a working folder of its own: "../a.txt" named in
    // /home/u becomes "/home/a.txt", the clean absolute form decode demands.
    return {QDir::cleanPath(QDir(workingFolder).absoluteFilePath(argument)), {}};
}

} // namespace

// The receiver calls this after decode, since a file can vanish between the sender's check and the
// message's arrival.
QStringList LaunchRequest::existingFiles(const QStringList &paths)
{
    QStringList existing;
    for (const auto &path : paths) {
        if (isCleanAbsolute(path) && QFileInfo::exists(path))
            existing.append(path);
    }
    return existing;
}

// Fills batches greedily in order, starting a new one when the next file would break either limit.
// With 2,500 short paths the batches hold 1,000, 1,000 and 500 files. An open request without
// files gives an empty list.
QList<LaunchRequest> LaunchRequest::batches() const
{
    if (kind != Kind::open)
        return {*this};
    // What an empty open request takes, and each file beside it: a JSON string and a comma.
    const qsizetype frame = LaunchRequest{Kind::open, {}}.encode().size();
    QList<LaunchRequest> batches;
    qsizetype size = frame;
    for (const auto &file : files) {
        // Measured on the encoded form, so escapes count too. For "/a" the array is ["/a"], 6
        // bytes; less one that is 5, the quoted string and a comma. The first file needs no comma,
        // so the sum errs on the large side by one byte.
        const qsizetype entry = QJsonDocument(QJsonArray{file}).toJson(QJsonDocument::Compact).size() - 1;
        if (batches.isEmpty() || batches.last().files.size() == maxFiles || size + entry > maxMessageSize) {
            batches.append({Kind::open, {}});
            size = frame;
        }
        batches.last().files.append(file);
        size += entry;
    }
    return batches;
}

// Compact JSON escapes line breaks inside strings, so the result holds no raw newline and
// SingleInstance can use one to end the message.
QByteArray LaunchRequest::encode() const
{
    QJsonObject object;
    switch (kind) {
    case Kind::reopen:
        object.insert(requestKey, reopenValue);
        break;
    case Kind::open:
        object.insert(requestKey, openValue);
        object.insert(filesKey, QJsonArray::fromStringList(files));
        break;
    case Kind::settings:
        object.insert(requestKey, settingsValue);
        break;
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The size is checked before parsing, so an oversized message costs no JSON work. The key count is
// compared exactly, which turns away a request with an additional key.
std::optional<LaunchRequest> LaunchRequest::decode(const QByteArray &message, QString *problem)
{
    const auto refuse = [problem](const char *why) -> std::optional<LaunchRequest> {
        if (problem)
            *problem = QString::fromLatin1(why);
        return std::nullopt;
    };
    if (message.size() > maxMessageSize)
        return refuse("the request is too large");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(message, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return refuse("the request is malformed");
    const QJsonObject object = document.object();
    const QJsonValue kind = object.value(requestKey);
    // The key count keeps a "reopen" that also lists files from passing with its files silently
    // ignored.
    if (kind == QJsonValue(reopenValue) && object.size() == 1)
        return LaunchRequest{};
    if (kind == QJsonValue(settingsValue) && object.size() == 1)
        return LaunchRequest{Kind::settings, {}};
    if (kind != QJsonValue(openValue) || object.size() != 2 || !object.value(filesKey).isArray())
        return refuse("the request is malformed");
    const QJsonArray listed = object.value(filesKey).toArray();
    if (listed.size() > maxFiles)
        return refuse("the request names too many files");
    QStringList paths;
    for (const auto &entry : listed) {
        // One bad entry refuses the whole message; the remaining files are not taken on their own.
        if (!entry.isString() || !isCleanAbsolute(entry.toString()))
            return refuse("the request is malformed");
        paths.append(entry.toString());
    }
    if (paths.isEmpty())
        return refuse("the request is malformed");
    return LaunchRequest{Kind::open, paths};
}

// Earlier outcomes win: a parse error, then help, then version, then files, then the settings
// option. So "--version a.txt" never looks at a.txt, and "--show-settings a.txt" opens the file if
// it is readable.
CommandLine CommandLine::parse(const QStringList &arguments, const QString &workingFolder)
{
    QCommandLineParser parser;
    // With this mode "-help" means "--help" rather than the separate letters h, e, l and p.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    // The parser wants the bare name, so the two leading dashes are cut: "--show-settings" gives
    // "show-settings".
    const QCommandLineOption settings(LaunchRequest::settingsArgument.mid(2));
    parser.addOptions({help, version, settings});

    CommandLine line;
    // The parser takes the program's name first.
    if (!parser.parse(QStringList{QStringLiteral("pondwick")} + arguments)) {
        line.action = Action::error;
        line.error = parser.errorText();
        return line;
    }
    if (parser.isSet(help)) {
        line.action = Action::help;
        return line;
    }
    if (parser.isSet(version)) {
        line.action = Action::version;
        return line;
    }
    const QStringList named = parser.positionalArguments();
    for (const auto &argument : named) {
        Named found = pathOf(argument, workingFolder);
        if (found.problem.isEmpty()) {
            // A folder exists but is no file, so it gets the second message. Unusable names do not
            // stop the loop: the good files are still opened and each bad one adds a line to
            // problems.
            const QFileInfo info(found.path);
            if (!info.exists())
                found.problem = QStringLiteral("no such file");
            else if (!info.isFile() || !info.isReadable())
                found.problem = QStringLiteral("not a readable file");
        }
        if (found.problem.isEmpty())
            line.request.files.append(found.path);
        else
            line.problems.append(QStringLiteral("pondwick: %1: %2").arg(argument, found.problem));
    }
    // When every named file failed, the kind stays reopen, so a caller has to look at
    // nothingToOpen before acting on the request.
    if (!line.request.files.isEmpty())
        line.request.kind = LaunchRequest::Kind::open;
    else if (!named.isEmpty())
        line.nothingToOpen = true;
    else if (parser.isSet(settings))
        line.request.kind = LaunchRequest::Kind::settings;
    return line;
}

QString CommandLine::usage()
{
    return QStringLiteral("Usage: pondwick [OPTION]... [FILE]...\n"
                          "Search your Google Drive from anywhere on your desktop.\n"
                          "\n"
                          "With no FILE, shows or hides the search window of the running Pondwick\n"
                          "(starting it when it is not running). Each FILE, a path or a file: URL,\n"
                          "is uploaded to My Drive.\n"
                          "\n"
                          "  --show-settings  open the settings window\n"
                          "  -h, --help       print this help and exit\n"
                          "  --version        print the version and exit\n"
                          "  --               end of options: every later argument is a FILE\n");
}

QString CommandLine::versionText()
{
    return QStringLiteral("pondwick " PONDWICK_VERSION "\n");
}

} // namespace Pondwick
