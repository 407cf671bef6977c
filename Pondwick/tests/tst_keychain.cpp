/*
 * Runs KeychainCredentialStore against the live Secret Service on the session bus. Tests get their
 * stores from store(), which also records each one, so that after every test cleanup() can delete
 * what was saved and check that nothing is left. Two helpers go round the store: items() asks the
 * service itself which items exist, and writeBytes() plants data that the store's own text
 * interface could not write. initTestCase() has to come first, as it sets the prefix that keeps
 * service names unique to a run.
 */
#include "Platform/KeychainCredentialStore.h"
#include "TestSupport.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QUuid>
#include <QtTest>
#include <qt6keychain/keychain.h>

using namespace Pondwick;

namespace {

// One step of a table row: save a token, write raw bytes as the item, load (with the expected
// answer) or delete.
struct Step {
    // save and writeBytes read value, and only load reads expected, where nullopt means that no
    // token may come back.
    enum Kind { save, writeBytes, load, remove } kind;
    QByteArray value;
    std::optional<QString> expected = std::nullopt;
};

using StringMap = QMap<QString, QString>;

} // namespace

Q_DECLARE_METATYPE(Step)

class KeychainTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void storesOneItem_data();
    void storesOneItem();
    void isolatedByServiceAndAccount();

private:
    KeychainCredentialStore store(const QString &service, const QString &account);
    // The keyring's items for this service and account, asked of the Secret Service directly.
    QList<QDBusObjectPath> items(const QString &service, const QString &account);
    void writeBytes(const KeychainCredentialStore &target, const QByteArray &bytes);

    QString m_prefix;
    QList<KeychainCredentialStore> m_used;
};

// A skip here skips all the tests of the class, so none of them touches a keyring.
void KeychainTest::initTestCase()
{
    // Only ever the throwaway keyring that ./dev test starts, never the user's own.
    if (qgetenv("PONDWICK_PRIVATE_KEYRING") != "1")
        QSKIP("needs the private keyring session of ./dev test");
    // Qt can only marshal the map inside a QVariant once its type is registered, so this has to
    // precede the first call of items().
    qDBusRegisterMetaType<StringMap>();
    m_prefix = QStringLiteral("PondwickTests-%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
}

void KeychainTest::cleanup()
{
    // Runs after each data row too, also a failed one. Rows share one service and account, so an
    // item left behind would change the next row's result. Stores that never saved are deleted as
    // well.
    for (auto &used : m_used)
        Test::await(used.deleteRefreshToken());
    for (const auto &used : m_used)
        QVERIFY(items(used.service(), used.account()).isEmpty());
    m_used.clear();
}

void KeychainTest::storesOneItem_data()
{
    QTest::addColumn<QList<Step>>("steps");
    // Holds characters of two, three and four UTF-8 bytes, the last a surrogate pair in a QString,
    // besides quotes and a tab.
    const QString unicode = QStringLiteral("1//0g-ä€𝄞 +/=%\t\"'<>");

    QTest::newRow("absent item") << QList<Step>{
        {Step::load, {}, std::nullopt},
        {Step::remove, {}},
        {Step::load, {}, std::nullopt},
    };
    QTest::newRow("save and load") << QList<Step>{
        {Step::save, "1//0gLongRefreshToken-x_y"},
        {Step::load, {}, QStringLiteral("1//0gLongRefreshToken-x_y")},
    };
    QTest::newRow("byte for byte") << QList<Step>{
        {Step::save, unicode.toUtf8()},
        {Step::load, {}, unicode},
    };
    QTest::newRow("replace") << QList<Step>{
        {Step::save, "first"},
        {Step::save, "second"},
        {Step::load, {}, QStringLiteral("second")},
    };
    QTest::newRow("delete") << QList<Step>{
        {Step::save, "token"},
        {Step::remove, {}},
        {Step::load, {}, std::nullopt},
        {Step::remove, {}},
    };
    // The byte 0xff occurs nowhere in valid UTF-8. The length 8 counts three raw bytes and the
    // five of "token". Loading has to answer as for an absent item.
    QTest::newRow("data that is not UTF-8") << QList<Step>{
        {Step::writeBytes, QByteArray("\xff\xfe\x80token", 8)},
        {Step::load, {}, std::nullopt},
    };
}

void KeychainTest::storesOneItem()
{
    QFETCH(QList<Step>, steps);
    auto tokens = store(m_prefix, QStringLiteral("google-refresh-token"));
    // Whether an item should exist after the steps so far: "replace" saves twice and ends with
    // one, "delete" ends with none.
    bool saved = false;
    for (const Step &step : steps) {
        switch (step.kind) {
        case Step::save:
            Test::await(tokens.saveRefreshToken(QString::fromUtf8(step.value)));
            saved = true;
            break;
        case Step::writeBytes:
            writeBytes(tokens, step.value);
            saved = true;
            break;
        case Step::load:
            QCOMPARE(Test::await(tokens.loadRefreshToken()), step.expected);
            break;
        case Step::remove:
            Test::await(tokens.deleteRefreshToken());
            saved = false;
            break;
        }
    }
    // Saving again replaced the item's data; it never added a second item.
    const auto found = items(tokens.service(), tokens.account());
    QCOMPARE(found.size(), saved ? 1 : 0);
}

void KeychainTest::isolatedByServiceAndAccount()
{
    // Each of the other two stores differs from this one in just one part, the service or the
    // account, so a lookup that ignored either part would find the wrong token.
    auto first = store(m_prefix + QStringLiteral("-one"), QStringLiteral("account"));
    auto otherService = store(m_prefix + QStringLiteral("-two"), QStringLiteral("account"));
    auto otherAccount = store(m_prefix + QStringLiteral("-one"), QStringLiteral("other-account"));

    Test::await(first.saveRefreshToken(QStringLiteral("first token")));
    QCOMPARE(Test::await(otherService.loadRefreshToken()), std::nullopt);
    QCOMPARE(Test::await(otherAccount.loadRefreshToken()), std::nullopt);

    Test::await(otherService.saveRefreshToken(QStringLiteral("second token")));
    Test::await(otherAccount.saveRefreshToken(QStringLiteral("third token")));
    QCOMPARE(Test::await(first.loadRefreshToken()), QStringLiteral("first token"));

    Test::await(otherService.deleteRefreshToken());
    Test::await(otherAccount.deleteRefreshToken());
    QCOMPARE(Test::await(first.loadRefreshToken()), QStringLiteral("first token"));
    QCOMPARE(Test::await(otherService.loadRefreshToken()), std::nullopt);
}

KeychainCredentialStore KeychainTest::store(const QString &service, const QString &account)
{
    // Recorded before the caller can save anything, so a test that stops halfway is still cleaned
    // up.
    m_used.append(KeychainCredentialStore(service, account));
    return m_used.last();
}

QList<QDBusObjectPath> KeychainTest::items(const QString &service, const QString &account)
{
    auto call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    call << QVariant::fromValue(StringMap{{QStringLiteral("server"), service}, {QStringLiteral("user"), account}});
    const auto reply = QDBusConnection::sessionBus().call(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2) {
        qWarning() << "SearchItems failed:" << reply.errorMessage();
        return {};
    }
    // The service answers with unlocked and locked matches in separate lists; both count as
    // existing items.
    return qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(0)) +
           qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(1));
}

void KeychainTest::writeBytes(const KeychainCredentialStore &target, const QByteArray &bytes)
{
    auto *job = new QKeychain::WritePasswordJob(target.service());
    job->setKey(target.account());
    job->setBinaryData(bytes);
    // Shared with the lambda, so a job that finishes after the wait below has timed out still
    // writes to live memory.
    auto error = std::make_shared<std::optional<QKeychain::Error>>();
    connect(job, &QKeychain::Job::finished, this, [error](QKeychain::Job *finished) { *error = finished->error(); });
    job->start();
    QTRY_VERIFY(error->has_value());
    QCOMPARE(**error, QKeychain::NoError);
}

QTEST_GUILESS_MAIN(KeychainTest)
#include "tst_keychain.moc"
