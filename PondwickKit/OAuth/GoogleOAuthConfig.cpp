/*
 * Builds the OAuth client description: google() fills in the fixed endpoints and default scope,
 * and fromPropertyList() takes only the client ID and secret from a file and passes them to
 * google().
 */
#include "GoogleOAuthConfig.h"

#include "PropertyListReader.h"

#include <QFile>

namespace Pondwick {

GoogleOAuthConfig GoogleOAuthConfig::google(QString clientID, std::optional<QString> clientSecret)
{
    return GoogleOAuthConfig{
        .clientID = std::move(clientID),
        .clientSecret = std::move(clientSecret),
        .scopes = {metadataReadOnlyScope},
        .authorizationEndpoint = QUrl(QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth")),
        .tokenEndpoint = QUrl(QStringLiteral("https://oauth2.googleapis.com/token")),
        .revocationEndpoint = QUrl(QStringLiteral("https://oauth2.googleapis.com/revoke")),
    };
}

std::optional<GoogleOAuthConfig> GoogleOAuthConfig::fromPropertyList(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto list = PropertyListReader::read(file.readAll());
    // The root must be a dictionary; an array or a lone string there is refused.
    if (!list || list->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap keys = list->toMap();

    const QVariant clientID = keys.value(QStringLiteral("ClientID"));
    // A missing key gives an invalid QVariant, whose type is not QString, so this test also covers
    // an absent ClientID.
    if (clientID.typeId() != QMetaType::QString || clientID.toString().isEmpty())
        return std::nullopt;
    std::optional<QString> clientSecret;
    const QVariant secret = keys.value(QStringLiteral("ClientSecret"));
    // A secret of another type, such as a number, is ignored and does not reject the file.
    if (secret.typeId() == QMetaType::QString && !secret.toString().isEmpty())
        clientSecret = secret.toString();
    return google(clientID.toString(), std::move(clientSecret));
}

} // namespace Pondwick
