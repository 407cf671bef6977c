#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace Pondwick {

// The OAuth client's identity, the scopes a sign-in asks for by default and Google's endpoints.
struct GoogleOAuthConfig {
    static constexpr QLatin1String metadataReadOnlyScope{"https://www.googleapis.com/auth/drive.metadata.readonly"};
    static constexpr QLatin1String readOnlyScope{"https://www.googleapis.com/auth/drive.readonly"};
    static constexpr QLatin1String fileScope{"https://www.googleapis.com/auth/drive.file"};

    QString clientID;
    std::optional<QString> clientSecret;
    QStringList scopes;
    QUrl authorizationEndpoint;
    QUrl tokenEndpoint;
    QUrl revocationEndpoint;

    // The client on Google's own endpoints, asking for read-only metadata by default.
    static GoogleOAuthConfig google(QString clientID, std::optional<QString> clientSecret);

    // Reads an XML property list holding "ClientID" (a non-empty string) and optionally
    // "ClientSecret" (an empty one counts as none). None when the file cannot be read, is not such
    // a property list or lacks the client ID. The endpoints and scopes are always Google's.
    static std::optional<GoogleOAuthConfig> fromPropertyList(const QString &path);

    bool operator==(const GoogleOAuthConfig &other) const = default;
};

} // namespace Pondwick
