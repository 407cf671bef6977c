#pragma once

#include <QString>

namespace Pondwick {

// The proof key of one sign-in: a secret verifier and its S256 challenge.
struct PKCE {
    QString verifier;
    QString challenge;

    // A fresh verifier: 48 random bytes from the system's generator, URL-safe Base64 (64 characters).
    PKCE();
    // The challenge of the given verifier, which is kept as it is.
    explicit PKCE(QString verifier);

    // A fresh state value: 24 random bytes, URL-safe Base64 (32 characters).
    static QString randomState();

    bool operator==(const PKCE &other) const = default;
};

} // namespace Pondwick
