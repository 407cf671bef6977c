/*
 * Reads, writes and deletes one keyring entry through QtKeychain jobs, each wrapped as a
 * coroutine. Every operation checks for cancellation, creates a job for the stored service and
 * account, and hands it to `run()`, which returns the outcome as plain data. The operations then
 * decide which errors are an ordinary result and throw the rest as `CredentialStoreError`.
 */
#include "KeychainCredentialStore.h"

#include "Async/SharedResult.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <qt6keychain/keychain.h>

namespace Pondwick {

namespace {

// Copies what is needed out of the job, because the job deletes itself after finishing.
struct JobOutcome {
    QKeychain::Error error = QKeychain::NoError;
    QString message;
    QByteArray data;
};

// Runs the job and waits for it without blocking the event loop. A waiter that stops leaves at
// once; the job itself still completes and deletes itself.
QCoro::Task<JobOutcome> run(QKeychain::Job *job, std::stop_token token)
{
    // Without a usable keyring the job then ends with an error instead of writing plain text. It
    // has to be set before the start.
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    SharedResult<JobOutcome> outcome;
    // Connected before the start so that the result can't be missed. The lambda holds its own copy
    // of `outcome`, so it can still resolve after the waiting coroutine is gone.
    QObject::connect(job, &QKeychain::Job::finished, job, [outcome](QKeychain::Job *finished) mutable {
        JobOutcome result{finished->error(), finished->errorString(), {}};
        // Write and delete jobs fail this cast and leave `data` empty.
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(finished))
            result.data = read->binaryData();
        outcome.resolve(std::move(result));
    });
    job->start();
    co_return co_await outcome.wait(token);
}

CredentialStoreError storeError(const JobOutcome &outcome)
{
    return CredentialStoreError(qint32(outcome.error), outcome.message);
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service, QString account)
    : m_service(std::move(service)), m_account(std::move(account))
{
}

KeychainCredentialStore KeychainCredentialStore::forApplication()
{
    return KeychainCredentialStore(applicationService(), refreshTokenAccount);
}

QString KeychainCredentialStore::applicationService()
{
    const QString domain = QCoreApplication::organizationDomain();
    const QString name = QCoreApplication::applicationName();
    if (domain.isEmpty() || name.isEmpty())
        return QStringLiteral("Pondwick");
    // Empty parts are skipped, so a stray dot in the domain adds none: "example.org" with the name
    // "Name" gives "org.example.Name".
    QStringList parts = domain.split(u'.', Qt::SkipEmptyParts);
    std::reverse(parts.begin(), parts.end());
    parts.append(name);
    return parts.join(u'.');
}

QCoro::Task<std::optional<QString>> KeychainCredentialStore::loadRefreshToken(std::stop_token token)
{
    // Checked before the job exists, so a call that is already cancelled never reaches the
    // keyring.
    throwIfCancelled(token);
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(m_account);
    const JobOutcome outcome = co_await run(job, token);
    // No entry is an ordinary answer, not a failure.
    if (outcome.error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (outcome.error != QKeychain::NoError)
        throw storeError(outcome);
    // Data that is not UTF-8 text is no token.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    // The conversion to QString does the decoding, so `hasError()` means something only after this
    // line. Being stateless, the decoder also counts a sequence cut off at the end as an error.
    QString refreshToken = decoder(outcome.data);
    if (decoder.hasError())
        co_return std::nullopt;
    co_return refreshToken;
}

QCoro::Task<void> KeychainCredentialStore::saveRefreshToken(QString refreshToken, std::stop_token token)
{
    throwIfCancelled(token);
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(m_account);
    job->setTextData(refreshToken);
    const JobOutcome outcome = co_await run(job, token);
    if (outcome.error != QKeychain::NoError)
        throw storeError(outcome);
}

QCoro::Task<void> KeychainCredentialStore::deleteRefreshToken(std::stop_token token)
{
    throwIfCancelled(token);
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(m_account);
    const JobOutcome outcome = co_await run(job, token);
    // Deleting an entry that does not exist counts as success, so the call can be repeated.
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound)
        throw storeError(outcome);
}

} // namespace Pondwick
