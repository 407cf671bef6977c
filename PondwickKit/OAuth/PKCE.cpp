/*
 * Derives a sign-in's proof key and state text from the system's random generator, passing random
 * bytes and the SHA-256 digest alike through one URL-safe Base64 helper.
 */
#include "PKCE.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <array>

namespace Pondwick {

namespace {

QString urlSafeBase64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

template<std::size_t words> QString randomText()
{
    std::array<quint32, words> buffer;
    QRandomGenerator::system()->fillRange(buffer.data(), buffer.size());
    return urlSafeBase64(QByteArray(reinterpret_cast<const char *>(buffer.data()), sizeof(buffer)));
}

} // namespace

PKCE::PKCE() : PKCE(randomText<48 / sizeof(quint32)>())
{
}

// The hash reads this->verifier because the parameter has been moved from by then; this relies on
// verifier being declared before challenge.
PKCE::PKCE(QString verifier)
    : verifier(std::move(verifier)),
      challenge(urlSafeBase64(QCryptographicHash::hash(this->verifier.toUtf8(), QCryptographicHash::Sha256)))
{
}

QString PKCE::randomState()
{
    return randomText<24 / sizeof(quint32)>();
}

} // namespace Pondwick
