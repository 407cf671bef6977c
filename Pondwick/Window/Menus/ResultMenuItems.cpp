/*
 * Decides which entries a result's context menu offers. One rule set works on a typed, optional
 * download state; the QML-facing wrapper unpacks a map into that state and packs the entries back
 * into maps. Nothing is kept between calls.
 */
#include "Window/Menus/ResultMenuItems.h"

#include "Texts/PlatformTexts.h"

namespace Pondwick {

QList<ResultMenuItems::Item> ResultMenuItems::items(bool hasDownloadTarget, bool hasWebLink,
                                                    std::optional<DownloadQueue::StateKind> download)
{
    using Kind = DownloadQueue::StateKind;
    QList<Item> items;
    // A recorded download is enough by itself: with no target but a Finished state, Reveal is
    // still offered. At most one download entry results.
    if (hasDownloadTarget || download) {
        // A failed download offers to start again, like none at all.
        if (!download || *download == Kind::Failed)
            items.append({Command::Download, QStringLiteral("Download")});
        else if (*download == Kind::Finished)
            items.append({Command::Reveal, PlatformTexts::showInFileManager});
        else
            items.append({Command::StopDownload, QStringLiteral("Stop Download")});
    }
    if (hasWebLink)
        items.append({Command::CopyLink, QStringLiteral("Copy Link")});
    return items;
}

QVariantList ResultMenuItems::forRow(bool hasDownloadTarget, bool hasWebLink, const QVariantMap &downloadState)
{
    const QVariant kind = downloadState.value(QStringLiteral("kind"));
    // A map without a kind means no download. A kind that is there must be the number of a
    // StateKind value, as the cast takes any integer.
    const auto download = kind.isValid() ? std::optional(DownloadQueue::StateKind(kind.toInt())) : std::nullopt;
    QVariantList shown;
    for (const auto &item : items(hasDownloadTarget, hasWebLink, download))
        shown.append(
            QVariantMap{{QStringLiteral("command"), int(item.command)}, {QStringLiteral("title"), item.title}});
    return shown;
}

} // namespace Pondwick
