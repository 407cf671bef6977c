#pragma once

#include <QByteArray>
#include <QVariant>

#include <optional>

namespace Pondwick {

// Reads an XML property list. Values become QVariantMap (dict), QVariantList (array), QString
// (string), qlonglong (integer), double (real), bool (true, false), QDateTime (date) and
// QByteArray (data). Anything that is not a well-formed property list gives none.
class PropertyListReader {
public:
    static std::optional<QVariant> read(const QByteArray &xml);
};

} // namespace Pondwick
