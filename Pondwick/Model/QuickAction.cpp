/*
 * Builds the fixed table of browser shortcuts, each with its texts, symbol, colours and address.
 * C++ callers read the table by reference; QML gets a list of variants made from the same entries,
 * so both see the same order.
 */
#include "QuickAction.h"

#include "GoogleColor.h"

namespace Pondwick {

const QList<QuickAction> &QuickAction::all()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls cost nothing.
    static const QList<QuickAction> actions = [] {
        const QColor white = Qt::white;
        QColor dimBlack = Qt::black;
        dimBlack.setAlphaF(0.75f);
        QColor faintWhite = Qt::white;
        faintWhite.setAlphaF(0.18f);
        // The path is joined directly to the host, so it must start with a slash.
        const auto docs = [](const char *path) {
            return QUrl(QStringLiteral("https://docs.google.com") + QLatin1String(path));
        };
        // Values follow the order of the struct's fields. Tile and glyph are both colours, so
        // swapping them would still compile.
        return QList<QuickAction>{
            {QStringLiteral("new-doc"), QStringLiteral("New Google Doc"),
             QStringLiteral("Start a blank document in your browser"), QStringLiteral("doc.text.fill"),
             GoogleColor::blue(), white, docs("/document/create")},
            {QStringLiteral("new-sheet"), QStringLiteral("New Google Sheet"),
             QStringLiteral("Start a blank spreadsheet in your browser"), QStringLiteral("tablecells.fill"),
             GoogleColor::green(), white, docs("/spreadsheets/create")},
            {QStringLiteral("new-slides"), QStringLiteral("New Google Slides"),
             QStringLiteral("Start a blank presentation in your browser"),
             QStringLiteral("rectangle.fill.on.rectangle.fill"), GoogleColor::yellow(), dimBlack,
             docs("/presentation/create")},
            {QStringLiteral("new-form"), QStringLiteral("New Google Form"),
             QStringLiteral("Start a blank form in your browser"), QStringLiteral("list.bullet.rectangle.fill"),
             GoogleColor::purple(), white, docs("/forms/create")},
            {QStringLiteral("new-drawing"), QStringLiteral("New Google Drawing"),
             QStringLiteral("Start a blank drawing in your browser"), QStringLiteral("scribble.variable"),
             GoogleColor::red(), white, docs("/drawings/create")},
            {QStringLiteral("open-drive"), QStringLiteral("Open Google Drive"),
             QStringLiteral("Go to Google Drive in your browser"), QStringLiteral("arrow.up.forward.square.fill"),
             faintWhite, white, QUrl(QStringLiteral("https://drive.google.com/"))},
        };
    }();
    return actions;
}

QVariantList QuickAction::allForQml()
{
    QVariantList actions;
    // Each call copies the entries into a new list, so changing the result leaves the table
    // untouched.
    for (const auto &action : all())
        actions.append(QVariant::fromValue(action));
    return actions;
}

} // namespace Pondwick
