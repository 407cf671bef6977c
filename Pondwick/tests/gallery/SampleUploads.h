#pragma once

#include <QAbstractListModel>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace Pondwick::Gallery {

// The list of SampleUploads: the upload queue's roles and operations, whose buttons do nothing.
class SampleUploadList : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return m_count; }
    void setCount(int count);
    int first() const { return m_first; }
    void setFirst(int first);

    Q_INVOKABLE void cancel(const QVariant &) {}
    Q_INVOKABLE void retry(const QVariant &) {}
    Q_INVOKABLE void remove(const QVariant &) {}

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    int m_count = 0;
    int m_first = 0;
};

// Upload rows for the gallery: `count` items of a fixed list, one in each state, from the item
// `first` on, as `queue` (a stand-in for the upload queue).
class SampleUploads : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(int first READ first WRITE setFirst NOTIFY countChanged)
    Q_PROPERTY(QObject *queue READ queue CONSTANT)

public:
    explicit SampleUploads(QObject *parent = nullptr);

    int count() const { return m_list->count(); }
    void setCount(int count) { m_list->setCount(count); }
    int first() const { return m_list->first(); }
    void setFirst(int first) { m_list->setFirst(first); }
    QObject *queue() const { return m_list; }

signals:
    void countChanged();

private:
    SampleUploadList *m_list;
};

} // namespace Pondwick::Gallery
