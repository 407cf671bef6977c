#include "Window/Results/ResultListModel.h"
#include "Window/Uploads/UploadListModel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

#include <memory>

using namespace Pondwick;

// The rows as the window shows them, offscreen, drawn from their lists' roles: which trailing area a
// result row shows and in what order its chips stand, the parts made only once they show, the round
// download button's hit area, and the upload list's height.
class RowViewsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void trailingArea_data();
    void trailingArea();
    void downloadGlyphMakesItsPartsWhenShown_data();
    void downloadGlyphMakesItsPartsWhenShown();
    void downloadButtonTakesOnlyItsCircle_data();
    void downloadButtonTakesOnlyItsCircle();
    void uploadListHeight_data();
    void uploadListHeight();

private:
    // The QML's root item, made with these properties, in a shown window of the given size.
    QQuickItem *show(const QByteArray &qml, QSize size, const QVariantMap &properties = {});

    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QObject> m_root;
};

namespace {

const QByteArray fileRow = R"(
import QtQuick
import Pondwick
ResultRow {
    width: 680
    height: 70
}
)";

// A downloadable PDF in a folder, with the marks given.
ResultListModel::RowState fileState(bool isDropTarget, bool isSelected, bool linkCopied)
{
    ResultListModel::RowState state;
    state.result.id = QStringLiteral("f1");
    state.result.name = QStringLiteral("Budget.pdf");
    state.result.mimeType = QStringLiteral("application/pdf");
    state.result.owner = Person{QStringLiteral("Ana Lima"), true};
    state.result.parentID = QStringLiteral("p1");
    state.result.webViewURL = QUrl(QStringLiteral("https://drive.google.com/file/d/f1/view"));
    state.result.size = 2400000;
    state.result.canDownload = true;
    FolderInfo finance;
    finance.name = QStringLiteral("Finance");
    finance.webViewURL = QUrl(QStringLiteral("https://drive.google.com/drive/folders/p1"));
    state.folders = {finance};
    state.isDropTarget = isDropTarget;
    state.isSelected = isSelected;
    state.linkCopied = linkCopied;
    state.now = QDateTime(QDate(2026, 6, 15), QTime(12, 0), Qt::UTC);
    return state;
}

// The row's required properties: the list's roles for that state, as a delegate gets them.
QVariantMap rowProperties(const ResultListModel::RowState &state)
{
    QVariantMap properties;
    const auto &roles = ResultListModel::roles();
    for (auto it = roles.cbegin(); it != roles.cend(); ++it)
        properties.insert(QString::fromLatin1(it.value()), ResultListModel::display(state, it.key()));
    return properties;
}

// Upload rows of the items given.
class GivenUploads : public UploadListModel {
public:
    explicit GivenUploads(const QList<UploadQueue::Item> &items) : UploadListModel(static_cast<QObject *>(nullptr))
    {
        setItems(items, std::nullopt);
    }
};

QQuickItem *child(QQuickItem *root, const char *name)
{
    return root->findChild<QQuickItem *>(QString::fromLatin1(name));
}

// What a part made the first time it showed (a loader's item); null while it never showed.
QQuickItem *madePart(QQuickItem *part)
{
    return part->property("item").value<QQuickItem *>();
}

// The titles of the chips, left to right as they stand in the row.
QStringList chipTitles(QQuickItem *chips)
{
    QList<QQuickItem *> items;
    QQuickItem *made = madePart(chips);
    for (QQuickItem *item : made ? made->childItems() : QList<QQuickItem *>{}) {
        if (item->isVisible() && item->property("title").isValid())
            items.append(item);
    }
    std::sort(items.begin(), items.end(), [](QQuickItem *a, QQuickItem *b) { return a->x() < b->x(); });
    QStringList titles;
    for (QQuickItem *item : items)
        titles.append(item->property("title").toString());
    return titles;
}

} // namespace

void RowViewsTest::initTestCase()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

QQuickItem *RowViewsTest::show(const QByteArray &qml, QSize size, const QVariantMap &properties)
{
    m_root.reset();
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(size);
    QQmlComponent component(&m_engine);
    component.setData(qml, QUrl());
    m_root.reset(component.createWithInitialProperties(properties));
    if (!m_root) {
        qWarning().noquote() << component.errorString();
        return nullptr;
    }
    auto *item = qobject_cast<QQuickItem *>(m_root.get());
    item->setParentItem(m_window->contentItem());
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return nullptr;
    return item;
}

void RowViewsTest::trailingArea_data()
{
    QTest::addColumn<bool>("isDropTarget");
    QTest::addColumn<bool>("isSelected");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<bool>("linkCopied");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("chips");
    const QStringList all{"Open", "Copy Link", "Download"};
    QTest::newRow("idle") << false << false << false << false << "idle" << QStringList();
    QTest::newRow("hovered") << false << false << true << false << "chips" << all;
    QTest::newRow("selected") << false << true << false << false << "chips" << all;
    QTest::newRow("link copied") << false << false << false << true << "chips"
                                 << QStringList{"Open", "Copied", "Download"};
    QTest::newRow("drop target over everything") << true << true << true << true << "uploadHere" << QStringList();
}

// Exactly one trailing area shows, the first of drop target, chips and idle that applies, at the
// row's end after the texts; the chips stand in the actions' order.
void RowViewsTest::trailingArea()
{
    QFETCH(bool, isDropTarget);
    QFETCH(bool, isSelected);
    QFETCH(bool, hovered);
    QFETCH(bool, linkCopied);
    QFETCH(QString, shown);
    QFETCH(QStringList, chips);

    QQuickItem *row = show(fileRow, QSize(680, 70), rowProperties(fileState(isDropTarget, isSelected, linkCopied)));
    QVERIFY(row);
    row->setProperty("hovered", hovered);

    QStringList visible;
    for (const char *name : {"uploadHere", "chips", "idle"}) {
        QQuickItem *area = child(row, name);
        QVERIFY2(area, name);
        if (area->isVisible())
            visible.append(QString::fromLatin1(name));
    }
    QCOMPARE(visible, QStringList{shown});
    // The chips are made the first time they show: a row that has not shown them holds none.
    QCOMPARE(madePart(child(row, "chips")) != nullptr, shown == QLatin1String("chips"));

    // The area ends at the row's inner margin (10 outer + 14 inner), right of the title.
    QQuickItem *area = child(row, qPrintable(shown));
    const auto bounds = [&] { return area->mapRectToItem(row, QRectF(0, 0, area->width(), area->height())); };
    QTRY_VERIFY2(qAbs(bounds().right() - (row->width() - 24)) <= 2.5, qPrintable(QString::number(bounds().right())));
    QVERIFY(bounds().left() > 24 + 40 + 14);
    if (shown == QLatin1String("chips"))
        QCOMPARE(chipTitles(area), chips);
}

void RowViewsTest::downloadGlyphMakesItsPartsWhenShown_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("fromTheStart");
    QTest::addColumn<QStringList>("made");
    QTest::newRow("symbol") << "symbol" << false << QStringList();
    QTest::newRow("ring") << "ring" << false << QStringList{"ring"};
    QTest::newRow("ring from the start") << "ring" << true << QStringList{"ring"};
    QTest::newRow("spinner") << "spinner" << false << QStringList{"spinner"};
    QTest::newRow("spinner from the start") << "spinner" << true << QStringList{"spinner"};
}

// Every row holds download glyphs, nearly all showing a symbol: the ring and the spinner are made
// the first time the state asks for them, at the glyph's side and centred, and kept once made.
void RowViewsTest::downloadGlyphMakesItsPartsWhenShown()
{
    QFETCH(QString, kind);
    QFETCH(bool, fromTheStart);
    QFETCH(QStringList, made);
    const auto icon = [](const QString &kind) {
        return QVariantMap{{"kind", kind}, {"symbol", "arrow.down.circle"}, {"color", QColor(Qt::white)},
                           {"fraction", 0.5}, {"side", 18}};
    };
    QQuickItem *glyph = show("import QtQuick\nimport Pondwick\nDownloadGlyph {}", QSize(22, 22),
                             fromTheStart ? QVariantMap{{"icon", icon(kind)}} : QVariantMap());
    QVERIFY(glyph);
    glyph->setProperty("icon", icon(kind));
    for (const char *name : {"ring", "spinner"}) {
        QQuickItem *part = child(glyph, name);
        QVERIFY2(part, name);
        QQuickItem *item = madePart(part);
        QCOMPARE(item != nullptr, made.contains(QLatin1String(name)));
        if (!item)
            continue;
        QVERIFY(part->isVisible());
        QCOMPARE(item->size(), QSizeF(18, 18));
        QCOMPARE(item->mapToItem(glyph, QPointF(9, 9)), QPointF(11, 11));
        // A ring made mid-download shows its fraction at once rather than sweeping to it from 0.
        if (QLatin1String(name) == QLatin1String("ring"))
            QCOMPARE(item->childItems().value(0)->property("fraction").toDouble(), 0.5);
    }
    glyph->setProperty("icon", icon(QStringLiteral("symbol")));
    for (const QString &name : made) {
        QQuickItem *part = child(glyph, qPrintable(name));
        QVERIFY(madePart(part));
        QVERIFY(!part->isVisible());
    }
}

void RowViewsTest::downloadButtonTakesOnlyItsCircle_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("pressed");
    QTest::newRow("centre") << QPoint(16, 16) << true;
    QTest::newRow("near the edge, inside the circle") << QPoint(16, 2) << true;
    QTest::newRow("top left corner") << QPoint(2, 2) << false;
    QTest::newRow("bottom right corner") << QPoint(30, 30) << false;
    QTest::newRow("top right corner") << QPoint(29, 3) << false;
}

void RowViewsTest::downloadButtonTakesOnlyItsCircle()
{
    QFETCH(QPoint, point);
    QFETCH(bool, pressed);
    QQuickItem *button = show("import QtQuick\nimport Pondwick\nDownloadButton {}", QSize(32, 32));
    QVERIFY(button);
    QCOMPARE(button->size(), QSizeF(32, 32));
    QSignalSpy clicked(button, SIGNAL(clicked()));
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, point);
    QCOMPARE(clicked.count(), pressed ? 1 : 0);
}

void RowViewsTest::uploadListHeight_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<qreal>("height");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("one") << 1 << 58.0 << false;
    QTest::newRow("four") << 4 << 232.0 << false;
    QTest::newRow("five") << 5 << 232.0 << true;
}

void RowViewsTest::uploadListHeight()
{
    QFETCH(int, items);
    QFETCH(qreal, height);
    QFETCH(bool, scrolls);

    QList<UploadQueue::Item> queued;
    for (int i = 0; i < items; ++i) {
        UploadQueue::Item item;
        item.id = QUuid::createUuid();
        item.name = QStringLiteral("File %1.pdf").arg(i + 1);
        queued.append(item);
    }
    GivenUploads rows(queued);
    QQuickItem *section = show("import QtQuick\nimport Pondwick\nUploadsSection { width: 680 }", QSize(680, 400),
                               {{"rows", QVariant::fromValue<QObject *>(&rows)}});
    QVERIFY(section);

    QQuickItem *list = child(section, "uploadList");
    QVERIFY(list);
    QTRY_COMPARE(list->property("count").toInt(), items);
    QTRY_COMPARE(list->height(), height);
    QCOMPARE(list->property("interactive").toBool(), scrolls);
    // 10 points above the list, and the divider 4 points below it.
    QCOMPARE(list->y(), 10.0);
    QCOMPARE(section->implicitHeight(), 10 + height + 4 + 1);
}

QTEST_MAIN(RowViewsTest)
#include "tst_row_views.moc"
