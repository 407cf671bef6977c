/*
 * Turns download states, folder paths and row actions into maps and lists that QML can read, with
 * enumeration values as plain integers.
 */
#include "Window/Kit/QmlValues.h"

namespace Pondwick::QmlValues {

QVariantMap downloadState(const DownloadQueue::State *state)
{
    if (!state)
        return {};
    QVariantMap value{{QStringLiteral("kind"), static_cast<int>(state->kind)}};
    // A key that is left out reads as undefined in QML, so an unknown fraction stays distinct from
    // 0.
    if (state->fraction)
        value.insert(QStringLiteral("fraction"), *state->fraction);
    if (state->file)
        value.insert(QStringLiteral("file"), *state->file);
    // The message goes by the kind, not by its text: a failed download has the key even when the
    // message is empty, and other kinds never have it.
    if (state->kind == DownloadQueue::StateKind::Failed)
        value.insert(QStringLiteral("message"), state->message);
    return value;
}

QVariantList folderPath(const QList<FolderInfo> &folders)
{
    QVariantList values;
    values.reserve(folders.size());
    for (const auto &folder : folders) {
        QVariantMap value{{QStringLiteral("name"), folder.name},
                          {QStringLiteral("displayName"), folder.displayName()},
                          {QStringLiteral("isSharedDriveRoot"), folder.isSharedDriveRoot}};
        if (folder.webViewURL)
            value.insert(QStringLiteral("webViewURL"), *folder.webViewURL);
        values.append(value);
    }
    return values;
}

QVariantList rowActions(const QList<AppModel::RowAction> &actions)
{
    QVariantList values;
    for (const auto action : actions)
        values.append(static_cast<int>(action));
    return values;
}

} // namespace Pondwick::QmlValues
