#pragma once

#include "Window/Results/ResultListModel.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace Pondwick::Gallery {

// Result rows for the gallery, drawn by the program's own list: each entry of `rows` is a record
// keyed by the Drive file's fields (id, name, mimeType, ownerName, ownerIsMe, the times, parentID,
// webViewURL, size, hasDownloadTarget, uploadFolderID) with its folderPath and downloadState; the
// marks the app model would give come from the properties below.
class SampleResults : public Pondwick::ResultListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList rows READ rows WRITE setRows NOTIFY samplesChanged)
    Q_PROPERTY(QString selection MEMBER m_selection NOTIFY samplesChanged)
    Q_PROPERTY(QString returnTarget MEMBER m_returnTarget NOTIFY samplesChanged)
    Q_PROPERTY(QString copiedLinkID MEMBER m_copiedLinkID NOTIFY samplesChanged)
    Q_PROPERTY(bool showsOpenedTime MEMBER m_showsOpenedTime NOTIFY samplesChanged)
    // An AppModel.RowAction value.
    Q_PROPERTY(int rowAction MEMBER m_rowAction NOTIFY samplesChanged)

public:
    explicit SampleResults(QObject *parent = nullptr);

    QVariantList rows() const { return m_rows; }
    void setRows(const QVariantList &rows);

signals:
    void samplesChanged();

private:
    void rebuild();

    QVariantList m_rows;
    QString m_selection;
    QString m_returnTarget;
    QString m_copiedLinkID;
    bool m_showsOpenedTime = false;
    int m_rowAction = 0;
};

} // namespace Pondwick::Gallery
