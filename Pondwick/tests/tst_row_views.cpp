#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

// The rows as the window shows them, offscreen: which trailing area a result row shows and in what
// order its chips stand, the round download button's hit area, and the upload list's height.
class RowViewsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void trailingArea_data();
    void trailingArea();
    void downloadButtonTakesOnlyItsCircle_data();
    void downloadButtonTakesOnlyItsCircle();
    void uploadListHeight_data();
    void uploadListHeight();

private:
    // The QML's root item in a shown window of the given size.
    QQuickItem *show(const QByteArray &qml, QSize size);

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
    now: new Date(Date.UTC(2026, 5, 15, 12, 0))
    result: ({ id: "f1", name: "Budget.pdf", mimeType: "application/pdf", ownerName: "Ana Lima", ownerIsMe: true,
               parentID: "p1", webViewURL: "https://drive.google.com/file/d/f1/view", size: 2400000,
               hasDownloadTarget: true })
    folderPath: [{ name: "Finance", webViewURL: "https://drive.google.com/drive/folders/p1" }]
}
)";

QQuickItem *child(QQuickItem *root, const char *name)
{
    return root->findChild<QQuickItem *>(QString::fromLatin1(name));
}

// The titles of the chips, left to right as they stand in the row.
QStringList chipTitles(QQuickItem *chips)
{
    QList<QQuickItem *> items;
    for (QQuickItem *item : chips->childItems()) {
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

QQuickItem *RowViewsTest::show(const QByteArray &qml, QSize size)
{
    m_root.reset();
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(size);
    QQmlComponent component(&m_engine);
    component.setData(qml, QUrl());
    m_root.reset(component.create());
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

    QQuickItem *row = show(fileRow, QSize(680, 70));
    QVERIFY(row);
    row->setProperty("isDropTarget", isDropTarget);
    row->setProperty("isSelected", isSelected);
    row->setProperty("hovered", hovered);
    row->setProperty("linkCopied", linkCopied);

    QStringList visible;
    for (const char *name : {"uploadHere", "chips", "idle"}) {
        QQuickItem *area = child(row, name);
        QVERIFY2(area, name);
        if (area->isVisible())
            visible.append(QString::fromLatin1(name));
    }
    QCOMPARE(visible, QStringList{shown});

    // The area ends at the row's inner margin (10 outer + 14 inner), right of the title.
    QQuickItem *area = child(row, qPrintable(shown));
    const auto bounds = [&] { return area->mapRectToItem(row, QRectF(0, 0, area->width(), area->height())); };
    QTRY_VERIFY2(qAbs(bounds().right() - (row->width() - 24)) <= 2.5, qPrintable(QString::number(bounds().right())));
    QVERIFY(bounds().left() > 24 + 40 + 14);
    if (shown == QLatin1String("chips"))
        QCOMPARE(chipTitles(area), chips);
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
    QQuickItem *button = show("import QtQuick\nimport Pondwick\nDownloadButton { size: 2400000 }", QSize(32, 32));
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

    QStandardItemModel queue;
    queue.setItemRoleNames({{Qt::UserRole + 1, "id"}, {Qt::UserRole + 2, "name"}, {Qt::UserRole + 3, "state"}});
    for (int i = 0; i < items; ++i) {
        auto *item = new QStandardItem;
        item->setData(QStringLiteral("00000000-0000-0000-0000-00000000000%1").arg(i + 1), Qt::UserRole + 1);
        item->setData(QStringLiteral("File %1.pdf").arg(i + 1), Qt::UserRole + 2);
        item->setData(QStringLiteral("Queued"), Qt::UserRole + 3);
        queue.appendRow(item);
    }
    QQuickItem *section = show("import QtQuick\nimport Pondwick\nUploadsSection { width: 680 }", QSize(680, 400));
    QVERIFY(section);
    section->setProperty("queue", QVariant::fromValue<QObject *>(&queue));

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
