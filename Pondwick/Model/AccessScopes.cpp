/*
 * Gathers the scopes in a set before sorting, so adding a granted scope changes nothing; a present
 * but empty set stays without the metadata scope.
 */
#include "Model/AccessScopes.h"

#include "OAuth/GoogleOAuthConfig.h"

namespace Pondwick {

QStringList widenedScopes(const QString &adding, const std::optional<QSet<QString>> &granted)
{
    QSet<QString> wanted = granted.value_or(QSet<QString>{GoogleOAuthConfig::metadataReadOnlyScope});
    wanted.insert(adding);
    QStringList sorted(wanted.cbegin(), wanted.cend());
    sorted.sort();
    return sorted;
}

} // namespace Pondwick
