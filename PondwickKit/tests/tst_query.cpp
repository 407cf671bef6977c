/*
 * Checks how typed text is turned into a Drive search, both as the query string for the Drive API
 * and as a link to the Drive web page. Qt Test pairs each test slot with the slot of the same name
 * plus _data: the latter fills a table, the former runs once per row. The small steps come first
 * (escape, terms, exactPhrase), then query(), whose expected strings show those steps combined.
 * Where there is nothing to search for, the expected result is an empty optional, not an empty
 * string.
 */
#include "Drive/DriveQueryBuilder.h"
#include "Drive/DriveWebSearch.h"

#include <QtTest>

using namespace Pondwick;

class QueryTest : public QObject {
    Q_OBJECT

private slots:
    void escaping_data();
    void escaping();
    void terms_data();
    void terms();
    void phrase_data();
    void phrase();
    void query_data();
    void query();
    void browserLink_data();
    void browserLink();
};

void QueryTest::escaping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plain") << "budget"
                           << "budget";
    QTest::newRow("apostrophe") << "O'Brien"
                                << "O\\'Brien";
    QTest::newRow("backslash") << "a\\b"
                               << "a\\\\b";
    // The backslash has to be doubled before the apostrophe gets its own, giving x, three
    // backslashes, apostrophe, y. The other way round the added backslash would be doubled too,
    // and the apostrophe would end the quoted value early.
    QTest::newRow("backslash before apostrophe") << "x\\'y"
                                                 << "x\\\\\\'y";
}

void QueryTest::escaping()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(DriveQueryBuilder::escape(text), escaped);
}

void QueryTest::terms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("spaces") << "  budget  2024 " << QStringList{"budget", "2024"};
    // The pair \r\n is one gap: no empty word appears between c and d.
    QTest::newRow("tabs and line breaks") << "a\tb\nc\r\nd" << QStringList{"a", "b", "c", "d"};
    QTest::newRow("unicode spaces") << QString::fromUtf8("a\u00a0b\u2003c\u3000d\u2028e")
                                    << QStringList{"a", "b", "c", "d", "e"};
    QTest::newRow("punctuation stays") << "q3-report, final." << QStringList{"q3-report,", "final."};
    QTest::newRow("only spaces") << "   " << QStringList{};
}

void QueryTest::terms()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QCOMPARE(DriveQueryBuilder::terms(text), words);
}

void QueryTest::phrase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QString>>("phrase");
    const std::optional<QString> none;
    // Spaces outside the quotes are dropped before the quotes are looked for, and the run of three
    // inside shrinks to one.
    QTest::newRow("phrase") << " \"quarterly   report\" " << std::optional<QString>("quarterly report");
    QTest::newRow("one word") << "\"report\"" << std::optional<QString>("report");
    QTest::newRow("two quotes only") << "\"\"" << none;
    QTest::newRow("quotes around spaces") << "\"   \"" << none;
    // The outer pair marks the phrase; the quote left between a and b goes without leaving a
    // space.
    QTest::newRow("inner quotes removed") << "\"a\"b\"" << std::optional<QString>("ab");
    QTest::newRow("not enclosed") << "\"open" << none;
    QTest::newRow("typographic quotes") << QString::fromUtf8("\u201creport\u201d") << none;
}

void QueryTest::phrase()
{
    QFETCH(QString, text);
    QFETCH(std::optional<QString>, phrase);
    QCOMPARE(DriveQueryBuilder::exactPhrase(text), phrase);
}

void QueryTest::query_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<SearchMode>("mode");
    QTest::addColumn<FileTypeFilter>("type");
    QTest::addColumn<std::optional<QString>>("expected");
    const std::optional<QString> none;
    using Q = std::optional<QString>;

    // One condition per word, joined by and; FileTypeFilter::All adds no mimeType part, while
    // trashed = false closes the query.
    QTest::newRow("name, two words") << "budget  2024" << SearchMode::Name << FileTypeFilter::All
                                     << Q("name contains 'budget' and name contains '2024' and trashed = false");
    // The double quotes stay inside the single-quoted value, which makes Drive look for the words
    // side by side.
    QTest::newRow("indexed phrase, pdf")
        << "\"quarterly   report\"" << SearchMode::IndexedText << FileTypeFilter::Pdfs
        << Q("fullText contains '\"quarterly report\"' and mimeType = 'application/pdf' and trashed = false");
    QTest::newRow("name, apostrophe, docs")
        << "O'Brien" << SearchMode::Name << FileTypeFilter::Docs
        << Q("name contains 'O\\'Brien' and mimeType = 'application/vnd.google-apps.document' and trashed = false");
    // The same quotes vanish in name mode, and the words between them become separate conditions.
    QTest::newRow("name mode ignores phrases") << "\"a b\"" << SearchMode::Name << FileTypeFilter::All
                                               << Q("name contains 'a' and name contains 'b' and trashed = false");
    QTest::newRow("indexed words") << "tax\tform" << SearchMode::IndexedText << FileTypeFilter::Folders
                                   << Q("fullText contains 'tax' and fullText contains 'form' and mimeType = "
                                        "'application/vnd.google-apps.folder' and trashed = false");
    QTest::newRow("indexed one-word phrase") << "\"report\"" << SearchMode::IndexedText << FileTypeFilter::Sheets
                                             << Q("fullText contains '\"report\"' and mimeType = "
                                                  "'application/vnd.google-apps.spreadsheet' and trashed = false");
    QTest::newRow("indexed, quotes only") << "\"\"" << SearchMode::IndexedText << FileTypeFilter::All << none;
    QTest::newRow("spaces, name") << "   " << SearchMode::Name << FileTypeFilter::Slides << none;
    QTest::newRow("spaces, indexed") << "   " << SearchMode::IndexedText << FileTypeFilter::All << none;
    // Typographic quotes are ordinary characters here and stay part of the word.
    QTest::newRow("typographic quotes stay")
        << QString::fromUtf8("\u201cx\u201d") << SearchMode::Name << FileTypeFilter::All
        << Q(QString::fromUtf8("name contains '\u201cx\u201d' and trashed = false"));
    QTest::newRow("backslash apostrophe")
        << "a\\'b" << SearchMode::Name << FileTypeFilter::All << Q("name contains 'a\\\\\\'b' and trashed = false");
}

void QueryTest::query()
{
    QFETCH(QString, text);
    QFETCH(SearchMode, mode);
    QFETCH(FileTypeFilter, type);
    QFETCH(std::optional<QString>, expected);
    QCOMPARE(DriveQueryBuilder::query(text, mode, type), expected);
}

void QueryTest::browserLink_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<FileTypeFilter>("type");
    QTest::addColumn<QString>("link");
    const QString base = DriveWebSearch::baseURL();
    // The file type travels as one more search word: budget type:pdf, with the space as %20 and
    // the colon as %3A.
    QTest::newRow("pdf") << " budget " << FileTypeFilter::Pdfs << base + "?q=budget%20type%3Apdf";
    QTest::newRow("all") << "budget" << FileTypeFilter::All << base + "?q=budget";
    QTest::newRow("non-ascii") << QString::fromUtf8("caf\u00e9 x") << FileTypeFilter::All << base + "?q=caf%C3%A9%20x";
    // Left as it is, & would end the q parameter and + could be read as a space.
    QTest::newRow("reserved") << "a&b=c+d/e?" << FileTypeFilter::Folders
                              << base + "?q=a%26b%3Dc%2Bd%2Fe%3F%20type%3Afolder";
    QTest::newRow("unreserved kept") << "A-z_0.9~" << FileTypeFilter::Docs << base + "?q=A-z_0.9~%20type%3Adocument";
    // A null string in the link column stands for no link at all; browserLink() tests for it with
    // isEmpty().
    QTest::newRow("blank") << " \t\n" << FileTypeFilter::Pdfs << QString();
}

void QueryTest::browserLink()
{
    QFETCH(QString, text);
    QFETCH(FileTypeFilter, type);
    QFETCH(QString, link);
    const auto url = DriveWebSearch::url(text, type);
    if (link.isEmpty()) {
        QVERIFY(!url.has_value());
    } else {
        // QVERIFY leaves the function when it fails, so the lines below never dereference an empty
        // optional.
        QVERIFY(url.has_value());
        // FullyEncoded keeps the percent escapes; the default format would show %20 as a space and
        // miss the expected text.
        QCOMPARE(url->toString(QUrl::FullyEncoded), link);
        QCOMPARE(url->host(), QStringLiteral("drive.google.com"));
        QCOMPARE(url->path(), QStringLiteral("/drive/search"));
    }
}

QTEST_GUILESS_MAIN(QueryTest)
#include "tst_query.moc"
