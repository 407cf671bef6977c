#pragma once

// What a user does to a result row with synthetic events: reads or picks the entries of its
// in-window menu (the cases, and what each pick does to the model), and the kinds of row that files
// are dropped on. (The drag itself: dragFiles in ViewWindow.h.)

#include "ModelHarness.h"

#include <QCoreApplication>
#include <QObject>
#include <QPoint>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTest>

namespace Pondwick::Test {

// The entries of a menu drawn in the window (a Qt Quick Controls Menu), top to bottom.
inline QList<QQuickItem *> menuEntries(QObject *menu)
{
    QList<QQuickItem *> entries;
    const int count = menu->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QQuickItem *item = nullptr;
        if (QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i)) && item)
            entries.append(item);
    }
    return entries;
}

inline QStringList menuTitles(QObject *menu)
{
    QStringList titles;
    for (QQuickItem *item : menuEntries(menu))
        titles.append(item->property("text").toString());
    return titles;
}

// The entry with that title; none when the menu has none.
inline QQuickItem *menuEntry(QObject *menu, const QString &title)
{
    for (QQuickItem *item : menuEntries(menu)) {
        if (item->property("text").toString() == title)
            return item;
    }
    return nullptr;
}

// The menu of a downloadable file with a web link: whether it downloads already, the entries, the
// entry picked.
inline void addMenuCases()
{
    QTest::addColumn<bool>("downloading");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("chosen");

    QTest::newRow("no download: Download") << false << QStringList{"Download", "Copy Link"} << "Download";
    QTest::newRow("no download: Copy Link") << false << QStringList{"Download", "Copy Link"} << "Copy Link";
    QTest::newRow("downloading: Stop Download") << true << QStringList{"Stop Download", "Copy Link"} << "Stop Download";
}

// A drop of files on a result row by the row's kind: the folder id and name the files go to, empty
// when the row takes none and the window's own My Drive target has them.
inline void addDropCases()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("folderID");
    QTest::addColumn<QString>("folderName");

    QTest::newRow("folder") << "folder"
                            << "d"
                            << "File d";
    QTest::newRow("shortcut to a folder: the target's id, the shortcut's name") << "folder shortcut"
                                                                                << "target-1"
                                                                                << "File d";
    QTest::newRow("shortcut to a document: no target") << "document shortcut"
                                                       << ""
                                                       << "";
    QTest::newRow("PDF: no target") << "pdf"
                                    << ""
                                    << "";
}

// `row` made the kind of a drop case: a folder, a shortcut to a folder or to a document, or left
// as it is ("pdf").
inline SearchResult asDropKind(SearchResult row, const QString &kind)
{
    if (kind == QLatin1String("folder")) {
        row.mimeType = QString(SearchResult::folderMimeType);
    } else if (kind != QLatin1String("pdf")) {
        row.mimeType = QString(SearchResult::shortcutMimeType);
        row.shortcutTarget = ShortcutTarget{QStringLiteral("target-1"),
                                            kind == QLatin1String("folder shortcut")
                                                ? QString(SearchResult::folderMimeType)
                                                : QStringLiteral("application/vnd.google-apps.document"),
                                            std::nullopt};
    }
    return row;
}

// The picked entry's one call on the model, for `result`.
inline void verifyMenuCommand(const ModelHarness &h, const SearchResult &result, const QString &chosen)
{
    if (chosen == QLatin1String("Download")) {
        QVERIFY(h.model->downloads()->contains(result.id));
        QCOMPARE(h.model->selection().value_or(QString()), result.id);
    } else if (chosen == QLatin1String("Stop Download")) {
        QVERIFY(!h.model->downloads()->contains(result.id));
    } else {
        QCOMPARE(h.copied, QStringList{result.webViewURL->toString()});
    }
}

} // namespace Pondwick::Test
