// The rows over the app model as the window connects them, offscreen: a result row follows its
// file's download and folder path through the list's roles, and its clicks reach the list's model
// by the row's id; an upload row's buttons reach the queue and the model by the item's id, and its
// stop ring stays one control while progress arrives. Rows of long names and paths lay out, search
// after search, without a warning from their views.

#include "OAuth/GoogleOAuthConfig.h"
#include "Window/Panel/AppModelPresenter.h"
#include "support/AccessiblePress.h"
#include "support/ModelHarness.h"
#include "support/ViewWindow.h"

#include <QPointer>
#include <QtTest>

#include <memory>

using namespace Pondwick;
using namespace Pondwick::Test;

namespace {

const QByteArray view = R"(
import QtQuick
import Pondwick

Column {
    id: root
    required property AppModelPresenter app
    width: 680

    UploadsSection {
        width: root.width
        rows: root.app.uploads
    }
    Repeater {
        model: root.app.results
        delegate: ResultRow {
            id: row
            objectName: "row-" + row.rowID
            width: root.width
            height: 70
            downloadHelp: row.downloadButtonHovered ? root.app.results.downloadHelp(row.rowID) : ""
            onOpen: root.app.results.open(row.rowID)
            onDownload: root.app.results.download(row.rowID)
            onCopyLink: root.app.results.copyLink(row.rowID)
            onOpenFolder: item => root.app.results.openFolder(row.rowID, item)
        }
    }
}
)";

SearchResult file(const QString &id, std::optional<QString> parentID)
{
    SearchResult result = page({id}).results.first();
    result.canDownload = true;
    result.parentID = std::move(parentID);
    return result;
}

QQuickItem *withText(QQuickItem *root, const QString &text)
{
    return firstShown(root, [&](QQuickItem *item) { return item->property("text").toString() == text; });
}

// A row's action chip by its title.
QQuickItem *chip(QQuickItem *root, const QString &title)
{
    return firstShown(root, [&](QQuickItem *item) {
        return item->property("title").toString() == title && item->property("record").isValid();
    });
}

QQuickItem *withSymbol(QQuickItem *root, const QString &symbol)
{
    return firstShown(root, [&](QQuickItem *item) {
        return item->property("symbol").toString() == symbol && item->property("help").isValid();
    });
}

} // namespace

class RowWiringTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void resultRowFollowsItsFile();
    void uploadRowButtonsReachTheQueue();
    void uploadStopKeepsItsPlaceWhileProgressArrives();
    void rowsLayOutWithoutWarnings_data();
    void rowsLayOutWithoutWarnings();

private:
    QQuickItem *row(const QString &id) const
    {
        return firstShown(m_view.root(),
                          [&](QQuickItem *item) { return item->objectName() == QStringLiteral("row-") + id; });
    }
    void settle() { m_view.settle(); }
    void click(QQuickItem *item)
    {
        QVERIFY(item);
        settle();
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_view.window(), Qt::LeftButton, {}, centre.toPoint());
    }
    QQuickItem *downloadButton(const QString &id) const
    {
        return firstShown(row(id),
                          [](QQuickItem *item) { return item->objectName() == QStringLiteral("downloadButton"); });
    }
    // As a hand does it: the pointer arrives, the chip opens (and its neighbours move), then the
    // click.
    void hoverAndClick(QQuickItem *item)
    {
        QVERIFY(item);
        settle();
        const auto place = [&] { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
        QTest::mouseMove(m_view.window(), place().center().toPoint());
        QTRY_VERIFY(item->property("hovered").toBool());
        QRectF before;
        for (int frames = 0; frames < 100 && place() != before; ++frames) {
            before = place();
            settle();
        }
        click(item);
    }
    // The download button's help tag, as the row reads it when the pointer arrives; empty while
    // the row shows no download button.
    QString downloadHelp(const QString &id) const
    {
        QQuickItem *button = downloadButton(id);
        return button && button->isVisible() ? m_app->results()->downloadHelp(id) : QString();
    }

    // Signed in, with report.pdf uploading to My Drive.
    bool startUpload()
    {
        ModelHarness &h = *m_harness;
        if (!h.startSignedIn())
            return false;
        QFile report(m_dir.filePath(QStringLiteral("report.pdf")));
        if (!report.open(QIODevice::WriteOnly))
            return false;
        report.write("%PDF");
        report.close();
        h.model->uploadFiles(QStringList{report.fileName()}, UploadQueue::Destination::myDrive());
        if (!ModelHarness::eventually([&] { return h.auth->scopeReads.size() == 1; }))
            return false;
        h.auth->scopeReads.at(0).resolve(QSet<QString>{GoogleOAuthConfig::fileScope});
        return ModelHarness::eventually([&] { return h.uploads->uploads.size() == 1; });
    }

    std::unique_ptr<ModelHarness> m_harness;
    std::unique_ptr<AppModelPresenter> m_app;
    ViewWindow m_view;
    QTemporaryDir m_dir;
};

void RowWiringTest::initTestCase()
{
    // A row's widths must settle in one pass: a binding that feeds itself warns.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("[Bb]inding loop")));
}

void RowWiringTest::init()
{
    QVERIFY(m_dir.isValid());
    m_harness = std::make_unique<ModelHarness>();
    m_app = std::make_unique<AppModelPresenter>(m_harness->model.get());
    QVERIFY2(m_view.open(view, QSize(680, 600)), qPrintable(m_view.errors()));
    QVERIFY2(m_view.make({{"app", QVariant::fromValue(m_app.get())}}), qPrintable(m_view.errors()));
}

void RowWiringTest::cleanup()
{
    m_view.close();
    m_app.reset();
    m_harness.reset();
}

void RowWiringTest::resultRowFollowsItsFile()
{
    ModelHarness &h = *m_harness;
    SearchPage shown;
    shown.results = {file(QStringLiteral("a"), QStringLiteral("f1")), file(QStringLiteral("b"), std::nullopt)};
    QVERIFY(h.startSignedIn());
    QVERIFY(h.show(QStringLiteral("plan"), shown));
    QTRY_VERIFY(row(QStringLiteral("b")));

    // The idle row's download button starts the download; the row follows it and stops it. A
    // pointer on the row turns the button into the chips, so it is pressed as a screen reader does.
    QVERIFY(downloadHelp(QStringLiteral("b")).startsWith(QStringLiteral("Download to the Downloads folder")));
    QVERIFY(pressThroughAccessibility(downloadButton(QStringLiteral("b"))));
    QVERIFY(h.model->downloads()->state(QStringLiteral("b")));
    QCOMPARE(h.model->downloads()->state(QStringLiteral("b"))->kind, DownloadQueue::StateKind::Downloading);
    QCOMPARE(h.model->selection().value_or(QString()), QStringLiteral("b"));
    QVERIFY(!h.model->downloads()->contains(QStringLiteral("a")));

    // Selected now, the row shows its chips; the Download chip stops the download.
    QTRY_VERIFY(chip(row(QStringLiteral("b")), QStringLiteral("Stop")));
    QCOMPARE(downloadHelp(QStringLiteral("b")), QString());
    hoverAndClick(chip(row(QStringLiteral("b")), QStringLiteral("Stop")));
    QVERIFY(!h.model->downloads()->contains(QStringLiteral("b")));
    QTRY_VERIFY(chip(row(QStringLiteral("b")), QStringLiteral("Download")));

    // The path line fills in when the path arrives; a folder's click opens its page.
    h.model->loadFolderPath(QStringLiteral("a"));
    QVERIFY(ModelHarness::eventually([&] { return h.search->folders.size() == 1; }));
    FolderInfo projects;
    projects.name = QStringLiteral("Projects");
    projects.webViewURL = QUrl(QStringLiteral("https://drive.google.com/drive/folders/f1"));
    h.search->folders.at(0).resolve(std::optional(projects));
    QTRY_VERIFY(withText(row(QStringLiteral("a")), QStringLiteral("Projects")));
    h.opened.clear();
    click(withText(row(QStringLiteral("a")), QStringLiteral("Projects")));
    QCOMPARE(h.opened, QList<QUrl>{*projects.webViewURL});

    // Another row selected by the model: its Copy Link chip copies by the row's id and turns to
    // "Copied".
    h.model->open(shown.results.at(0), true);
    QTRY_VERIFY(chip(row(QStringLiteral("a")), QStringLiteral("Copy Link")));
    QVERIFY(!chip(row(QStringLiteral("b")), QStringLiteral("Copy Link")));
    hoverAndClick(chip(row(QStringLiteral("a")), QStringLiteral("Copy Link")));
    QCOMPARE(h.copied, QStringList{shown.results.at(0).webViewURL->toString()});
    QTRY_VERIFY(chip(row(QStringLiteral("a")), QStringLiteral("Copied")));
}

void RowWiringTest::uploadRowButtonsReachTheQueue()
{
    ModelHarness &h = *m_harness;
    QVERIFY(startUpload());

    // While it runs, the ring stops it.
    QTRY_VERIFY(withText(m_view.root(), QStringLiteral("report.pdf")));
    const QUrl link(QStringLiteral("https://drive.google.com/file/d/up1/view"));
    h.uploads->uploads.at(0).resolve(UploadedFile{"up1", "report.pdf", link});
    QTRY_VERIFY(withText(m_view.root(), QStringLiteral("Uploaded to My Drive")));

    // Copy Link through the model by the item's id; the button turns into the green mark.
    click(withSymbol(m_view.root(), QStringLiteral("link.circle")));
    QCOMPARE(h.copied, QStringList{link.toString()});
    QTRY_VERIFY(withSymbol(m_view.root(), QStringLiteral("checkmark.circle")));
    QVERIFY(!withSymbol(m_view.root(), QStringLiteral("link.circle")));

    // Open through the model; remove through the queue, which leaves only the spinner.
    click(withSymbol(m_view.root(), QStringLiteral("arrow.up.right.circle")));
    QCOMPARE(h.opened, QList<QUrl>{link});
    click(withSymbol(m_view.root(), QStringLiteral("trash.circle")));
    QCOMPARE(h.model->uploads()->items().at(0).state.kind, UploadQueue::StateKind::Removing);
    QTRY_VERIFY(withText(m_view.root(), QStringLiteral("Moving to Google Drive's trash…")));
    QVERIFY(!withSymbol(m_view.root(), QStringLiteral("trash.circle")));
    QVERIFY(!withSymbol(m_view.root(), QStringLiteral("arrow.up.right.circle")));
}

void RowWiringTest::uploadStopKeepsItsPlaceWhileProgressArrives()
{
    ModelHarness &h = *m_harness;
    QVERIFY(startUpload());
    const auto ring = [&] {
        return firstShown(m_view.root(),
                          [](QQuickItem *item) { return item->objectName() == QStringLiteral("uploadStop"); });
    };
    QTRY_VERIFY(ring());
    const QPointer<QQuickItem> stop = ring();

    // Ten reports a second: the ring stays the same control, its fraction moving.
    const auto progress = h.uploads->uploads.at(0).args.progress;
    for (int step = 1; step <= 10; ++step) {
        progress(UploadProgress{step, 20});
        QTest::qWait(100);
        QVERIFY(stop);
        QCOMPARE(ring(), stop.data());
    }
    QTRY_VERIFY(qAbs(firstShown(stop, [](QQuickItem *item) { return item->property("fraction").isValid(); })
                         ->property("fraction")
                         .toDouble() -
                     0.5) < 0.01);
    click(stop);
    QTRY_VERIFY(!h.model->uploads()->items().at(0).state.isActive());
}

void RowWiringTest::rowsLayOutWithoutWarnings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("width");
    const QString longName = QStringLiteral("A very long file name that goes on and on past the end of the row.pdf");
    const QString longFolder = QStringLiteral("A folder with a name too long for the path line to hold whole");
    QTest::newRow("short") << QStringLiteral("a.pdf") << QStringLiteral("Projects") << 680;
    QTest::newRow("long name") << longName << QStringLiteral("Projects") << 680;
    QTest::newRow("long folder") << QStringLiteral("a.pdf") << longFolder << 680;
    QTest::newRow("long both") << longName << longFolder << 680;
    QTest::newRow("long both, narrow") << longName << longFolder << 360;
}

void RowWiringTest::rowsLayOutWithoutWarnings()
{
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QFETCH(int, width);
    ModelHarness &h = *m_harness;
    m_view.root()->setWidth(width);
    QVERIFY(h.startSignedIn());
    SearchPage shown;
    shown.results = {file(QStringLiteral("a"), QStringLiteral("f1")), file(QStringLiteral("b"), QStringLiteral("f1"))};
    shown.results[0].name = name;
    QVERIFY(h.show(QStringLiteral("plan"), shown));
    QTRY_VERIFY(row(QStringLiteral("a")));
    h.model->loadFolderPath(QStringLiteral("a"));
    QVERIFY(ModelHarness::eventually([&] { return h.search->folders.size() == 1; }));
    FolderInfo info;
    info.name = folder;
    info.webViewURL = QUrl(QStringLiteral("https://drive.google.com/drive/folders/f1"));
    h.search->folders.at(0).resolve(std::optional(info));
    QTRY_VERIFY(withText(row(QStringLiteral("a")), folder));
    settle();
    // Another search builds the rows again.
    QVERIFY(h.show(QStringLiteral("plans"), shown));
    QTRY_VERIFY(row(QStringLiteral("a")));
    settle();
    // The large view widens the rows, and the normal view narrows them again.
    m_view.root()->setWidth(width + 320);
    settle();
    m_view.root()->setWidth(width);
    settle();
    QVERIFY(withText(row(QStringLiteral("a")), folder));
}

QTEST_MAIN(RowWiringTest)
#include "tst_row_wiring.moc"
