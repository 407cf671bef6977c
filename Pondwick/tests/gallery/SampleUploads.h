#pragma once

#include "Window/Uploads/UploadListModel.h"

#include <QtQml/qqmlregistration.h>

namespace Pondwick::Gallery {

// Upload rows for the gallery, drawn by the program's own list: `count` items of a fixed list, one
// in each state, from the item `first` on; `copiedID` names the item whose link was just copied.
class SampleUploads : public Pondwick::UploadListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int first MEMBER m_first NOTIFY samplesChanged)
    Q_PROPERTY(int shownCount MEMBER m_count NOTIFY samplesChanged)
    Q_PROPERTY(QString copiedID MEMBER m_copiedID NOTIFY samplesChanged)

public:
    explicit SampleUploads(QObject *parent = nullptr);

signals:
    void samplesChanged();

private:
    void rebuild();

    int m_first = 0;
    int m_count = 0;
    QString m_copiedID;
};

} // namespace Pondwick::Gallery
