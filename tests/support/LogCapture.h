#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace Pondwick::Test {

// The lines of one logging category (of every category when none is named) while it lives, each
// as its level, a space and the text.
class LogCapture {
public:
    explicit LogCapture(const char *category) : m_category(category)
    {
        current = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        current = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (current &&
            (!current->m_category || (context.category && qstrcmp(context.category, current->m_category) == 0))) {
            static const char *const levels[] = {"debug", "warning", "critical", "fatal", "info"};
            current->m_lines.append(QString::fromLatin1(levels[type]) + QLatin1Char(' ') + message);
        }
    }

    static inline LogCapture *current = nullptr;
    const char *m_category;
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};

} // namespace Pondwick::Test
