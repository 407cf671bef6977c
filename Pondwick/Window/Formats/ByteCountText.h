#pragma once

#include "Window/Formats/FormatLocale.h"

#include <QString>
#include <QtGlobal>

#include <memory>

namespace Pondwick {

// File sizes as people read them: decimal units (1 KB = 1000 bytes), whole kilobytes, megabytes
// to one decimal, larger units to two, no trailing zeros, the figure in the user's number format:
// "Zero KB", "1 byte", "532 bytes", "12 KB", "2.4 MB", "1.25 GB".
class ByteCountText {
public:
    explicit ByteCountText(const FormatLocale &locale);
    ~ByteCountText();
    ByteCountText(const ByteCountText &) = delete;
    ByteCountText &operator=(const ByteCountText &) = delete;

    QString format(qint64 bytes) const;

    // The formatter of FormatLocale::current(), built again only when the user's locale changes.
    static const ByteCountText &current();

    const FormatLocale &locale() const { return m_locale; }

private:
    struct Formatter;
    FormatLocale m_locale;
    std::unique_ptr<Formatter> d;
};

} // namespace Pondwick
