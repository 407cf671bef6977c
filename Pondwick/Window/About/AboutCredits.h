#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace Pondwick {

// The credits of the About window: what the program does, links to the product's website and
// privacy policy, the trademark note and the credit for the icon set. Built anew at every call.
struct AboutCredits {
    enum class Color { Label, SecondaryLabel, Link };

    // One stretch of text with its look; a line break is "\n" inside a run.
    struct Run {
        QString text;
        std::optional<QUrl> link;
        int pointSize = 11;
        Color color = Color::Label;
        bool operator==(const Run &) const = default;
    };

    static QList<Run> runs();

    // The runs as rich text: centred lines 6 points apart, white space kept, links as anchors, each
    // run in the colour given for its kind (rich text takes no link colour from its text item).
    static QString html(const QColor &label, const QColor &secondaryLabel, const QColor &link);
};

} // namespace Pondwick
