#pragma once

#include <QString>

#include <unicode/unistr.h>

namespace Pondwick {

// ICU's UTF-16 text as Qt's.
inline QString toQString(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace Pondwick
