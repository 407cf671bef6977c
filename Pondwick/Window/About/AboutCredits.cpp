/*
 * Keeps the credits as a list of styled runs and turns that list into rich text. `runs()` gives
 * the words, sizes and links in reading order; `html()` gathers neighbouring runs into one line
 * until a line break in the text closes it, so paragraphs follow the text and not the borders
 * between runs. Runs name only a kind of colour, and the caller of `html()` supplies the actual
 * ones.
 */
#include "Window/About/AboutCredits.h"

#include "Model/AppLinks.h"
#include "Texts/PlatformTexts.h"

namespace Pondwick {

namespace {

// The icon set's licence asks to name the GNOME Project and link to its site.
const QUrl gnomeSite(QStringLiteral("https://www.gnome.org"));

AboutCredits::Run plain(const QString &text, int pointSize, AboutCredits::Color color)
{
    return {text, std::nullopt, pointSize, color};
}

AboutCredits::Run link(const QString &text, const QUrl &url, int pointSize = 11)
{
    return {text, url, pointSize, AboutCredits::Color::Link};
}

// The content goes in as markup, so any text in it must be escaped already. `pre-wrap` keeps the
// double spaces around the dot between the links.
QString paragraph(const QString &content)
{
    return QStringLiteral("<p align=\"center\" style=\"margin-top:0px; margin-bottom:6px; white-space:pre-wrap;\">") +
           content + QStringLiteral("</p>");
}

} // namespace

QList<AboutCredits::Run> AboutCredits::runs()
{
    using C = Color;
    return {
        plain(PlatformTexts::aboutSentence + QLatin1Char('\n'), 11, C::Label),
        link(QStringLiteral("Website"), AppLinks::website()),
        plain(QStringLiteral("  \u00B7  "), 11, C::SecondaryLabel),
        link(QStringLiteral("Privacy Policy"), AppLinks::privacyPolicy()),
        plain(QStringLiteral("\n"), 11, C::Label),
        plain(PlatformTexts::trademarkNote, 10, C::SecondaryLabel),
        plain(QStringLiteral("\n"), 10, C::SecondaryLabel),
        plain(PlatformTexts::symbolsCreditBefore, 10, C::SecondaryLabel),
        link(PlatformTexts::symbolsCreditLink, gnomeSite, 10),
        plain(PlatformTexts::symbolsCreditAfter, 10, C::SecondaryLabel),
    };
}

QString AboutCredits::html(const QColor &label, const QColor &secondaryLabel, const QColor &link)
{
    QString html;
    QString line;
    for (const Run &run : runs()) {
        // A run of only "\n" splits into two empty pieces: it closes the current line and adds no
        // text.
        const QStringList pieces = run.text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0) {
                html += paragraph(line);
                line.clear();
            }
            if (pieces.at(i).isEmpty())
                continue;
            const QString size = QStringLiteral("font-size:%1pt;").arg(run.pointSize);
            const QString text = pieces.at(i).toHtmlEscaped();
            if (run.link) {
                // All values go into one `arg()` call, which fills the places in a single pass.
                // Chained calls could mistake a percent escape in the encoded address, or a "%1"
                // in the text, for a place to fill.
                line += QStringLiteral("<a href=\"%1\" style=\"%2 color:%3;\">%4</a>")
                            .arg(run.link->toString(QUrl::FullyEncoded).toHtmlEscaped(), size, link.name(), text);
            } else {
                // `name()` writes the colour without its alpha, so a translucent colour would come
                // out at full strength.
                const QColor &color = run.color == Color::Label ? label : secondaryLabel;
                line += QStringLiteral("<span style=\"%1 color:%2;\">%3</span>").arg(size, color.name(), text);
            }
        }
    }
    // The last line has no break after it to close it.
    if (!line.isEmpty())
        html += paragraph(line);
    return html;
}

} // namespace Pondwick
