/*
 * Turns a failed file operation into an exception whose message is composed once, at construction,
 * from the code, the path and the errno value.
 */
#include "FileError.h"

#include <QFileInfo>

#include <cerrno>
#include <system_error>

namespace Pondwick {

namespace {

QString describe(FileError::Code code, const QString &path, int errorNumber)
{
    const QString name = QFileInfo(path).fileName();
    switch (code) {
    case FileError::Code::fileExists:
        return QStringLiteral("The file “%1” couldn’t be saved because an item with the same name already exists.")
            .arg(name);
    case FileError::Code::invalidFileName:
        return QStringLiteral("The file name “%1” is invalid.").arg(name);
    case FileError::Code::system:
        // Leaves the switch for the errno text below; the other two codes return without reading
        // errorNumber.
        break;
    }
    const auto reason = QString::fromStdString(std::generic_category().message(errorNumber));
    return QStringLiteral("The file “%1” couldn’t be saved: %2.").arg(name, reason);
}

} // namespace

// Relies on the members' declaration order: m_message is made from the three before it, and m_what
// keeps the UTF-8 bytes that what() points into.
FileError::FileError(Code code, QString path, int errorNumber)
    : m_code(code), m_path(std::move(path)), m_errorNumber(errorNumber),
      m_message(describe(m_code, m_path, m_errorNumber)), m_what(m_message.toUtf8())
{
}

FileError FileError::fromErrno(int errorNumber, const QString &path)
{
    return FileError(errorNumber == EEXIST ? Code::fileExists : Code::system, path, errorNumber);
}

} // namespace Pondwick
