/*
 * Checks the two inputs of the sign-in: the client configuration read from a property list, and
 * the PKCE values. For the configuration, each row's bytes go into a file in a fresh temporary
 * folder, and the reader must give back either the full configuration or nothing. The PKCE part
 * compares one known pair of values, then draws many random ones and checks their alphabet, length
 * and uniqueness. The two parts share no state, and neither contacts a server.
 */
#include "OAuth/GoogleOAuthConfig.h"
#include "OAuth/PKCE.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace Pondwick;

using ExpectedConfig = std::optional<GoogleOAuthConfig>;
// The table stores its values as QVariant, so the type has to be known to the meta-type system.
// The macro must stand outside any namespace and before the first use of the type in a column.
Q_DECLARE_METATYPE(ExpectedConfig)

namespace {

// What every configuration read from a file holds besides its client.
GoogleOAuthConfig expected(const QString &clientID, std::optional<QString> clientSecret)
{
    // The values are matched to the members by position. The three addresses have the same type,
    // so swapping two of them would still compile.
    return GoogleOAuthConfig{
        clientID,
        std::move(clientSecret),
        {QStringLiteral("https://www.googleapis.com/auth/drive.metadata.readonly")},
        QUrl(QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth")),
        QUrl(QStringLiteral("https://oauth2.googleapis.com/token")),
        QUrl(QStringLiteral("https://oauth2.googleapis.com/revoke")),
    };
}

// The body is inserted without any escaping or checking, which lets the rows pass in broken
// markup. Special characters in a valid row have to be escaped by the row itself.
QByteArray plist(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

// The same ID is spelled out again inside the XML of the table below, so both have to change
// together.
const QString clientID = QStringLiteral("1234-abc.apps.googleusercontent.com");

} // namespace

class OAuthConfigTest : public QObject {
    Q_OBJECT

private slots:
    void readsPropertyList_data();
    void readsPropertyList();
    void challengeOfRfc7636();
    void randomValues_data();
    void randomValues();
};

void OAuthConfigTest::readsPropertyList_data()
{
    QTest::addColumn<QByteArray>("contents"); // a null array: no file at all
    QTest::addColumn<ExpectedConfig>("config");

    const QByteArray id = "<key>ClientID</key><string>1234-abc.apps.googleusercontent.com</string>";
    // The secret holds an escaped ampersand in the file and a plain one in the expected value, so
    // the reader has to resolve XML entities.
    QTest::newRow("id and secret") << plist("<dict>" + id +
                                            "<key>ClientSecret</key><string>GOCSPX-s3cr&amp;t</string></dict>")
                                   << ExpectedConfig(expected(clientID, QStringLiteral("GOCSPX-s3cr&t")));
    QTest::newRow("no secret") << plist("<dict>" + id + "</dict>") << ExpectedConfig(expected(clientID, std::nullopt));
    // An empty secret counts as no secret, whether written with two tags or with one self-closed
    // tag. The expected value is an absent optional, not an empty string.
    QTest::newRow("empty secret") << plist("<dict>" + id + "<key>ClientSecret</key><string></string></dict>")
                                  << ExpectedConfig(expected(clientID, std::nullopt));
    QTest::newRow("self-closed empty secret") << plist("<dict>" + id + "<key>ClientSecret</key><string/></dict>")
                                              << ExpectedConfig(expected(clientID, std::nullopt));
    // A secret of the wrong type is ignored and the file still counts. A client ID of the wrong
    // type, tested further down, leaves no configuration at all.
    QTest::newRow("secret of another type")
        << plist("<dict>" + id + "<key>ClientSecret</key><integer>7</integer></dict>")
        << ExpectedConfig(expected(clientID, std::nullopt));
    // Keys the reader has no use for are skipped, but their values still have to be valid. The row
    // also covers a comment, line breaks around the data text, and an empty array.
    QTest::newRow("other keys of every type") << plist("<dict>\n  <!-- written by hand -->\n  <key>Nested</key>"
                                                       "<dict><key>List</key><array><true/><false/><real>1.5</real>"
                                                       "<integer>-3</integer><date>2024-05-01T10:00:00Z</date>"
                                                       "<data>\n  AAEC\n  </data><array/></array></dict>\n  " +
                                                       id + "\n</dict>")
                                              << ExpectedConfig(expected(clientID, std::nullopt));
    QTest::newRow("without declarations")
        << QByteArray("<plist><dict>" + id + "</dict></plist>") << ExpectedConfig(expected(clientID, std::nullopt));

    QTest::newRow("empty client ID") << plist("<dict><key>ClientID</key><string></string></dict>") << ExpectedConfig();
    QTest::newRow("numeric client ID") << plist("<dict><key>ClientID</key><integer>1234</integer></dict>")
                                       << ExpectedConfig();
    // The string inside the array must not be picked up as the client ID: the value directly after
    // the key has to be a string.
    QTest::newRow("client ID in an array")
        << plist("<dict><key>ClientID</key><array><string>x</string></array></dict>") << ExpectedConfig();
    QTest::newRow("no client ID") << plist("<dict><key>ClientSecret</key><string>s</string></dict>")
                                  << ExpectedConfig();
    QTest::newRow("array at the top") << plist("<array><string>1234-abc</string></array>") << ExpectedConfig();
    QTest::newRow("string at the top") << plist("<string>1234-abc</string>") << ExpectedConfig();

    // A null array and an empty one are different here: the first creates no file, the second
    // creates a file of zero bytes.
    QTest::newRow("no file") << QByteArray() << ExpectedConfig();
    QTest::newRow("empty file") << QByteArray("") << ExpectedConfig();
    QTest::newRow("JSON") << QByteArray(R"({"ClientID": "1234-abc"})") << ExpectedConfig();
    QTest::newRow("dict without plist") << QByteArray("<dict>" + id + "</dict>") << ExpectedConfig();
    QTest::newRow("other root element") << QByteArray("<config><dict>" + id + "</dict></config>") << ExpectedConfig();
    // The wrapper ends in a line break, the closing plist tag and another line break, 10 bytes in
    // all. Removing 8 leaves the line break and a lone "<", with the dictionary still open.
    QTest::newRow("cut short") << plist("<dict>" + id).chopped(8) << ExpectedConfig();
    QTest::newRow("two top values") << plist("<dict>" + id + "</dict><dict/>") << ExpectedConfig();
    // The client ID has been read by the time the error appears, yet nothing may be returned. The
    // same holds for the rows below that put a fault after a valid ID.
    QTest::newRow("key without value") << plist("<dict>" + id + "<key>ClientSecret</key></dict>") << ExpectedConfig();
    QTest::newRow("string in place of a key")
        << plist("<dict><string>ClientID</string><string>1234-abc.apps.googleusercontent.com</string></dict>")
        << ExpectedConfig();
    QTest::newRow("unknown element") << plist("<dict>" + id + "<key>X</key><color>red</color></dict>")
                                     << ExpectedConfig();
    QTest::newRow("stray text") << plist("<dict>hello" + id + "</dict>") << ExpectedConfig();
    QTest::newRow("element inside a string")
        << plist("<dict><key>ClientID</key><string>a<b/></string></dict>") << ExpectedConfig();
    QTest::newRow("bad integer") << plist("<dict>" + id + "<key>N</key><integer>12x</integer></dict>")
                                 << ExpectedConfig();
    QTest::newRow("bad data") << plist("<dict>" + id + "<key>D</key><data>!!!</data></dict>") << ExpectedConfig();
    QTest::newRow("text inside true") << plist("<dict>" + id + "<key>B</key><true>yes</true></dict>")
                                      << ExpectedConfig();
    // The markup is well formed, so depth is the only reason to refuse it. The dictionary and the
    // arrays make 201 levels, while the row with keys of every type passes with 4; the limit may
    // lie anywhere between.
    QTest::newRow("nested too deep") << plist("<dict>" + id + "<key>A</key>" + QByteArray("<array>").repeated(200) +
                                              QByteArray("</array>").repeated(200) + "</dict>")
                                     << ExpectedConfig();
}

void OAuthConfigTest::readsPropertyList()
{
    QFETCH(QByteArray, contents);
    QFETCH(ExpectedConfig, config);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("GoogleClient.plist"));
    if (!contents.isNull()) {
        // The file object ends with this block, which closes it and flushes its buffer. Without
        // the block the reader below could find the file still empty.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    const auto read = GoogleOAuthConfig::fromPropertyList(path);
    // A mismatch ends the test here, so the dereference of the read value below is reached only
    // when it holds a configuration.
    QCOMPARE(read.has_value(), config.has_value());
    if (config)
        QCOMPARE(*read, *config);
}

void OAuthConfigTest::challengeOfRfc7636()
{
    // The example pair from RFC 7636: the challenge is the SHA-256 hash of the verifier's text in
    // base64url without padding.
    const QString verifier = QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
    const PKCE pkce(verifier);
    QCOMPARE(pkce.verifier, verifier);
    QCOMPARE(pkce.challenge, QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    QCOMPARE(PKCE(verifier), pkce);
}

void OAuthConfigTest::randomValues_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("length");
    QTest::newRow("verifier") << QStringLiteral("verifier") << 64;
    // A SHA-256 hash has 256 bits and each base64url character carries 6, so 43 characters are
    // needed once the padding is left out.
    QTest::newRow("challenge") << QStringLiteral("challenge") << 43;
    QTest::newRow("state") << QStringLiteral("state") << 32;
}

void OAuthConfigTest::randomValues()
{
    QFETCH(QString, kind);
    QFETCH(int, length);
    // The length replaces %1, so the row for the verifier gives {64}. The characters "+", "/" and
    // "=" of ordinary base64 are refused.
    const QRegularExpression urlSafe(QStringLiteral("^[A-Za-z0-9_-]{%1}$").arg(length));
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const PKCE pkce;
        QCOMPARE(PKCE(pkce.verifier), pkce); // the challenge is the verifier's
        // Any kind other than the first two falls through to the random state, so a new row needs
        // its own branch here.
        const QString value = kind == u"verifier"    ? pkce.verifier
                              : kind == u"challenge" ? pkce.challenge
                                                     : PKCE::randomState();
        QVERIFY2(urlSafe.match(value).hasMatch(), qPrintable(value));
        seen.insert(value);
    }
    // The set drops duplicates, so a single repeated value leaves 49 and fails. A generator that
    // returned a constant would leave 1.
    QCOMPARE(seen.size(), 50);
}

QTEST_GUILESS_MAIN(OAuthConfigTest)
#include "tst_oauthconfig.moc"
