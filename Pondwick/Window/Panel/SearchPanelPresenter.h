#pragma once

#include "Model/AppModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The rules of the window's root view: the column's width by the account state, where files may be
// dropped, and when the whole-window drop hint shows.
class SearchPanelPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // An AppModel.Account value.
    Q_PROPERTY(int account READ accountValue WRITE setAccountValue NOTIFY accountChanged)
    // The layout's content width, which the signed-in column takes.
    Q_PROPERTY(double contentWidth READ contentWidth WRITE setContentWidth NOTIFY contentWidthChanged)
    // Dragged files are over the signed-in column.
    Q_PROPERTY(bool isDropTargeted READ isDropTargeted WRITE setIsDropTargeted NOTIFY dropChanged)
    // The folder row the drag is over; empty when none.
    Q_PROPERTY(QString dropFolderID READ dropFolderID WRITE setDropFolderID NOTIFY dropChanged)

    // The margin around the column, in which the shadows are drawn.
    Q_PROPERTY(double margin READ marginValue CONSTANT)
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY accountChanged)
    Q_PROPERTY(double columnWidth READ columnWidth NOTIFY columnWidthChanged)
    Q_PROPERTY(bool showsDropHint READ showsDropHint NOTIFY dropChanged)

public:
    // The column's width in every account state but signed in, and the margin around it.
    static constexpr double compactWidth = 680;
    static constexpr double margin = 64;

    using QObject::QObject;

    AppModel::Account account() const { return m_account; }
    void setAccount(AppModel::Account account);
    int accountValue() const { return int(m_account); }
    void setAccountValue(int account) { setAccount(AppModel::Account(account)); }
    double contentWidth() const { return m_contentWidth; }
    void setContentWidth(double width);
    bool isDropTargeted() const { return m_isDropTargeted; }
    void setIsDropTargeted(bool targeted);
    QString dropFolderID() const { return m_dropFolderID; }
    void setDropFolderID(const QString &id);

    static double marginValue() { return margin; }
    // Only the signed-in column takes drops; before that nothing can be dropped on the window.
    bool isSignedIn() const { return m_account == AppModel::Account::SignedIn; }
    double columnWidth() const { return isSignedIn() ? m_contentWidth : compactWidth; }
    bool showsDropHint() const { return isSignedIn() && m_isDropTargeted && m_dropFolderID.isEmpty(); }

signals:
    void accountChanged();
    void contentWidthChanged();
    void columnWidthChanged();
    void dropChanged();

private:
    AppModel::Account m_account = AppModel::Account::Checking;
    double m_contentWidth = compactWidth;
    bool m_isDropTargeted = false;
    QString m_dropFolderID;
};

} // namespace Pondwick
