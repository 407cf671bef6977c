#pragma once

#include "Drive/Models.h"

#include <QAbstractListModel>
#include <QVariantMap>

namespace Pondwick {

// The shown search results as rows for the views. Optional fields read as an invalid value when
// absent.
class ResultListModel : public QAbstractListModel {
    Q_OBJECT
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
    };
    Q_ENUM(Role)

    explicit ResultListModel(QObject *parent = nullptr);

    const QList<SearchResult> &results() const { return m_results; }
    int count() const { return int(m_results.size()); }

    void reset(QList<SearchResult> results);
    void append(const QList<SearchResult> &results);

    // One field of a result by its role; the fields of a result keyed by the role names.
    static QVariant value(const SearchResult &result, int role);
    static QVariantMap fields(const SearchResult &result);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<SearchResult> m_results;
};

} // namespace Pondwick
