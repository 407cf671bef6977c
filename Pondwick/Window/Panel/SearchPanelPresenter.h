#pragma once

#include "Model/AppModel.h"
#include "Platform/DesktopPreferences.h"
#include "Window/Panel/PanelEffects.h"
#include "Window/Panel/PanelLayout.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The rules of the window's root view: the column's width by the account state, where files may be
// dropped, and when the whole-window drop hint shows. It follows the model's account, the layout's
// width and the open and close effect's inputs itself; only the drag facts come from the view.
class SearchPanelPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the window's controller")
    Q_PROPERTY(Pondwick::AppModel::Account account READ account NOTIFY accountChanged)
    // Dragged files are over the signed-in column.
    Q_PROPERTY(bool isDropTargeted READ isDropTargeted WRITE setIsDropTargeted NOTIFY dropChanged)
    // The folder row the drag is over; empty when none.
    Q_PROPERTY(QString dropFolderID READ dropFolderID WRITE setDropFolderID NOTIFY dropChanged)

    // The margin around the column, in which the shadows are drawn.
    Q_PROPERTY(double margin READ marginValue CONSTANT)
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY accountChanged)
    Q_PROPERTY(double columnWidth READ columnWidth NOTIFY columnWidthChanged)
    Q_PROPERTY(bool showsDropHint READ showsDropHint NOTIFY dropChanged)
    // The opening and closing effect, fed from the model, its settings and the desktop's preferences.
    Q_PROPERTY(Pondwick::PanelEffects *effects READ effects CONSTANT)

public:
    // The column's width in every account state but signed in, and the margin around it.
    static constexpr double compactWidth = 680;
    static constexpr double margin = 64;

    // Follows what it is given (each may be null: then the setters drive it); none is owned, and
    // each outlives the presenter.
    explicit SearchPanelPresenter(AppModel *model = nullptr, PanelLayout *layout = nullptr,
                                  DesktopPreferences *preferences = nullptr, QObject *parent = nullptr);

    AppModel::Account account() const { return m_account; }
    void setAccount(AppModel::Account account);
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
    PanelEffects *effects() const { return m_effects; }

signals:
    void accountChanged();
    void columnWidthChanged();
    void dropChanged();

private:
    void readEffects();

    QPointer<AppModel> m_model;
    QPointer<DesktopPreferences> m_preferences;
    PanelEffects *m_effects;
    AppModel::Account m_account = AppModel::Account::Checking;
    double m_contentWidth = compactWidth;
    bool m_isDropTargeted = false;
    QString m_dropFolderID;
};

} // namespace Pondwick
