#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The list of upload rows at the top of the results: up to four rows tall; from five rows on it
// keeps that height and scrolls.
class UploadListPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(double height READ height NOTIFY countChanged)
    Q_PROPERTY(bool scrolls READ scrolls NOTIFY countChanged)
    Q_PROPERTY(double rowHeight READ rowHeightValue CONSTANT)

public:
    static constexpr double rowHeight = 58;
    static constexpr int visibleRows = 4;

    static double listHeight(int count);
    static bool listScrolls(int count);

    using QObject::QObject;

    int count() const { return m_count; }
    void setCount(int count);
    double height() const { return listHeight(m_count); }
    bool scrolls() const { return listScrolls(m_count); }
    static double rowHeightValue() { return rowHeight; }

signals:
    void countChanged();

private:
    int m_count = 0;
};

} // namespace Pondwick
