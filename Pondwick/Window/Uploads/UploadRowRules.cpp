/*
 * Decides the texts, controls and colours of an upload row from a single queue item, keeping
 * nothing between calls. detail() and controls() each switch on the item's state, so a new state
 * needs a case in both. Small helpers build the buttons and the spinner, which keeps a control
 * that appears in several states identical in each.
 */
#include "Window/Uploads/UploadRowRules.h"

#include "Model/GoogleColor.h"
#include "Window/Formats/Percent.h"
#include "Window/Kit/WhiteAt.h"

#include <QMetaEnum>

namespace Pondwick {

namespace {

using Kind = UploadQueue::StateKind;
using Control = UploadRowRules::Control;
using Action = UploadRowRules::Action;

const QString separator = QStringLiteral("  ·  ");

Control button(const QString &symbol, const QString &help, Action action, const QString &label = {},
               std::optional<QColor> tint = std::nullopt)
{
    Control control;
    control.action = action;
    control.symbol = symbol;
    control.help = help;
    // Without a label of its own a button is read out by its help text, as "Stop this upload" is.
    // The remove button passes "Remove" because its help is two sentences long.
    control.label = label.isEmpty() ? help : label;
    control.tint = std::move(tint);
    return control;
}

Control spinner()
{
    // The action stays none, so a spinner has nothing to perform.
    Control control;
    control.kind = Control::Kind::spinner;
    return control;
}

Control stopButton()
{
    return button(QStringLiteral("xmark.circle"), QStringLiteral("Stop this upload"), Action::cancel);
}

Control removeButton()
{
    return button(QStringLiteral("trash.circle"),
                  QStringLiteral("Delete the file you uploaded. Google Drive keeps it in the trash for 30 days."),
                  Action::remove, QStringLiteral("Remove"));
}

} // namespace

QString UploadRowRules::place(const UploadQueue::Destination &destination)
{
    if (destination.kind == UploadQueue::Destination::Kind::folder)
        return QStringLiteral("“") + destination.name + QStringLiteral("”");
    return QStringLiteral("My Drive");
}

UploadRowRules::Detail UploadRowRules::detail(const Item &item)
{
    // Only the text gives way to a note: controls() does not look at it, so a finished item with a
    // note keeps its usual buttons.
    if (item.note)
        return {*item.note, true};
    const QString to = place(item.destination);
    switch (item.state.kind) {
    case Kind::Uploading:
        // With a rounded percentage of 42 the line ends in "42%", and the ring's spoken value is
        // "42 percent" from the same rounding.
        return {QStringLiteral("Uploading to ") + to + separator +
                    QString::number(Percent::rounded(item.state.fraction)) + QLatin1Char('%'),
                false};
    case Kind::Finished:
        return {QStringLiteral("Uploaded to ") + to, false};
    case Kind::Removing:
        return {QStringLiteral("Moving to Google Drive's trash…"), false};
    case Kind::Failed:
        return {item.state.message, true};
    case Kind::Queued:
        return {QStringLiteral("Waiting to upload to ") + to, false};
    case Kind::WaitingForAccess:
        return {QStringLiteral("Approve upload access in your browser"), false};
    case Kind::Removed:
        return {QStringLiteral("Moved to Google Drive's trash, where it stays for 30 days"), false};
    }
    return {};
}

QList<Control> UploadRowRules::controls(const Item &item, bool linkCopied)
{
    switch (item.state.kind) {
    case Kind::Uploading: {
        Control ring;
        ring.kind = Control::Kind::stopRing;
        ring.action = Action::cancel;
        ring.help = QStringLiteral("Uploading. Click to stop.");
        ring.label = QStringLiteral("Stop upload");
        ring.value = QString::number(Percent::rounded(item.state.fraction)) + QStringLiteral(" percent");
        // The ring gets the unrounded fraction, so it can move between whole percentages.
        ring.fraction = item.state.fraction;
        return {ring};
    }
    case Kind::Finished:
        // Opening and copying both need the file's web address; without one only removal is
        // offered.
        if (item.state.file && item.state.file->webViewURL) {
            return {
                button(QStringLiteral("arrow.up.right.circle"), QStringLiteral("Open in Google Drive"), Action::open),
                linkCopied ? button(QStringLiteral("checkmark.circle"), QStringLiteral("Copied"), Action::copyLink, {},
                                    GoogleColor::green())
                           : button(QStringLiteral("link.circle"), QStringLiteral("Copy Link"), Action::copyLink),
                removeButton()};
        }
        return {removeButton()};
    case Kind::Removing:
        // Nothing can be clicked while the file is on its way to the trash.
        return {spinner()};
    case Kind::Failed:
        return {button(QStringLiteral("arrow.clockwise.circle"), QStringLiteral("Try again"), Action::retry)};
    case Kind::Queued:
        return {stopButton()};
    case Kind::WaitingForAccess:
        return {spinner(), stopButton()};
    case Kind::Removed:
        return {button(QStringLiteral("arrow.up.right.circle"), QStringLiteral("Open Google Drive's trash"),
                       Action::openTrash)};
    }
    return {};
}

QColor UploadRowRules::iconButtonColor(const std::optional<QColor> &tint, bool isHovered)
{
    // A tint ignores the pointer, so the green checkmark has the same colour hovered or not.
    if (tint)
        return *tint;
    return whiteAt(isHovered ? 0.95 : 0.7);
}

QColor UploadRowRules::detailColor(const Detail &detail)
{
    return detail.isWarning ? GoogleColor::yellow() : whiteAt(0.62);
}

} // namespace Pondwick
