#pragma once

#include "Drive/Models.h"

#include <QAbstractListModel>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace Pondwick {

class AppModel;

// The model's shown results as rows for the views, with each row's download state, actions and
// folder path, which change (dataChanged) when they do. Optional fields read as an invalid value
// (undefined in QML) when absent.
class ResultListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the model presenter")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        MimeTypeRole,
        ModifiedTimeRole,
        CreatedTimeRole,
        ViewedByMeTimeRole,
        ParentIDRole,
        OwnerNameRole,
        OwnerIsMeRole,
        WebViewURLRole,
        DriveIDRole,
        DescriptionRole,
        SizeRole,
        CanDownloadRole,
        IsFolderRole,
        IsShortcutRole,
        IsInSharedDriveRole,
        UploadFolderIDRole,
        HasDownloadTargetRole,
        // The row's download as QmlValues::downloadState gives it.
        DownloadStateRole,
        // AppModel::rowActions as a list of AppModel.RowAction values.
        RowActionsRole,
        // The parent folders, root first, as QmlValues::folderPath gives them.
        FolderPathRole,
    };
    Q_ENUM(Role)

    // Follows the model's results, downloads and folder paths; the model outlives the list.
    explicit ResultListModel(AppModel *model, QObject *parent = nullptr);

    int count() const { return int(m_results.size()); }

    // One field of a result by its role; the fields of a result keyed by the role names.
    QVariant value(const SearchResult &result, int role) const;
    QVariantMap fields(const SearchResult &result) const;
    // The row of the result with that id; -1 when it is not shown.
    Q_INVOKABLE int indexOf(const QString &id) const;

    // The role names, also for stand-ins of the list.
    static const QHash<int, QByteArray> &roles();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    // A page appended keeps the rows shown; anything else replaces them.
    void follow();
    // The rows whose field matches change in the roles given.
    void changed(const std::function<bool(const SearchResult &)> &matches, const QList<int> &roles);

    AppModel *m_model;
    QList<SearchResult> m_results;
};

} // namespace Pondwick
