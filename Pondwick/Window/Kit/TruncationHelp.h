#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The help tag of a text drawn on one line: its full wording while it is cut short, else `otherwise`.
// The view feeds in the width the text is drawn at and the width it would take uncut.
class TruncationHelp : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The text's full wording.
    Q_PROPERTY(QString fullText READ fullText WRITE setFullText NOTIFY fullTextChanged)
    // The help while the text fits; empty for no help tag.
    Q_PROPERTY(QString otherwise READ otherwise WRITE setOtherwise NOTIFY otherwiseChanged)
    // The width the text is laid out at, and the width it would take uncut (both 0 until measured).
    Q_PROPERTY(qreal shownWidth READ shownWidth WRITE setShownWidth NOTIFY shownWidthChanged)
    Q_PROPERTY(qreal fullWidth READ fullWidth WRITE setFullWidth NOTIFY fullWidthChanged)
    // The help tag to show now; empty for none.
    Q_PROPERTY(QString text READ text NOTIFY textChanged)

public:
    using QObject::QObject;

    QString fullText() const { return m_fullText; }
    void setFullText(const QString &text);
    QString otherwise() const { return m_otherwise; }
    void setOtherwise(const QString &text);
    qreal shownWidth() const { return m_shownWidth; }
    void setShownWidth(qreal width);
    qreal fullWidth() const { return m_fullWidth; }
    void setFullWidth(qreal width);
    QString text() const { return m_text; }

    // A text cut short by half a point or less counts as fitting.
    static QString helpText(const QString &fullText, const QString &otherwise, qreal shownWidth, qreal fullWidth);

signals:
    void fullTextChanged();
    void otherwiseChanged();
    void shownWidthChanged();
    void fullWidthChanged();
    void textChanged();

private:
    void refresh();

    QString m_fullText;
    QString m_otherwise;
    qreal m_shownWidth = 0;
    qreal m_fullWidth = 0;
    QString m_text;
};

} // namespace Pondwick
