#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace Pondwick {

// A failure of a file operation on a named file.
class FileError : public std::exception {
public:
    enum class Code {
        fileExists,      // an item of that name is already there
        invalidFileName, // the name is not one plain file name
        system,          // any other failure; errorNumber() holds its errno value
    };

    FileError(Code code, QString path, int errorNumber = 0);
    // The failure of a system call as errno reports it (EEXIST gives fileExists).
    static FileError fromErrno(int errorNumber, const QString &path);

    Code code() const { return m_code; }
    const QString &path() const { return m_path; }
    int errorNumber() const { return m_errorNumber; }
    const QString &localizedDescription() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Code m_code;
    QString m_path;
    int m_errorNumber;
    QString m_message;
    QByteArray m_what;
};

} // namespace Pondwick
