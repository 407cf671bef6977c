#pragma once

#include "Model/AppLinks.h"
#include "Model/AppModel.h"
#include "Model/GoogleColor.h"
#include "Model/QuickAction.h"
#include "Window/Results/ResultListModel.h"
#include "Window/Uploads/UploadListModel.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The app model as the views read it: `model` for everything QML reads as it is (states,
// Booleans, enumerations, the queues, the commands), and here the values it cannot (optional
// texts and flags, the result rows). Every property notifies when the
// model's value changes.
class AppModelPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the program")
    Q_PROPERTY(Pondwick::AppModel *model READ model CONSTANT)
    Q_PROPERTY(Pondwick::ResultListModel *results READ results CONSTANT)
    // The start view's most recent file: a list of one row, or none.
    Q_PROPERTY(Pondwick::ResultListModel *recentFile READ recentFile CONSTANT)
    // The upload rows, one per item of the upload queue.
    Q_PROPERTY(Pondwick::UploadListModel *uploads READ uploads CONSTANT)
    // The failed search's sentence; empty otherwise.
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusChanged)
    // The last sign-in failure's sentence; empty when there is none.
    Q_PROPERTY(QString signInErrorMessage READ signInErrorMessage NOTIFY signInErrorChanged)
    // Empty when there is no note.
    Q_PROPERTY(QString openNote READ openNote NOTIFY openNoteChanged)
    // Empty until known.
    Q_PROPERTY(QString accountEmail READ accountEmail NOTIFY accountEmailChanged)
    // Undefined until known.
    Q_PROPERTY(QVariant hasDownloadAccess READ hasDownloadAccess NOTIFY hasDownloadAccessChanged)
    Q_PROPERTY(QVariant hasUploadAccess READ hasUploadAccess NOTIFY hasUploadAccessChanged)
    // Row identifiers; each empty when there is none.
    Q_PROPERTY(QString selection READ selection NOTIFY selectionChanged)
    Q_PROPERTY(QString actionSelection READ actionSelection NOTIFY actionSelectionChanged)
    Q_PROPERTY(QString returnTarget READ returnTarget NOTIFY returnTargetChanged)
    Q_PROPERTY(QString copiedLinkID READ copiedLinkID NOTIFY copiedLinkIDChanged)
    // In the form of the upload list's id role.
    Q_PROPERTY(QString copiedUploadID READ copiedUploadID NOTIFY copiedUploadIDChanged)
    // The AppModel.RowAction values of the selected result row.
    Q_PROPERTY(QVariantList selectionRowActions READ selectionRowActions NOTIFY selectionRowActionsChanged)
    // The fixed tables: the quick actions (QuickAction gadgets, in menu order), the brand colours
    // and the product's links.
    Q_PROPERTY(QVariantList quickActions READ quickActions CONSTANT)
    Q_PROPERTY(Pondwick::GoogleColorPalette *colors READ colors CONSTANT)
    Q_PROPERTY(QUrl website READ website CONSTANT)
    Q_PROPERTY(QUrl privacyPolicy READ privacyPolicy CONSTANT)
    Q_PROPERTY(QUrl googleConnections READ googleConnections CONSTANT)

public:
    // The model outlives the presenter.
    explicit AppModelPresenter(AppModel *model, QObject *parent = nullptr);

    AppModel *model() const { return m_model; }
    ResultListModel *results() const { return m_results; }
    ResultListModel *recentFile() const { return m_recentFile; }
    UploadListModel *uploads() const { return m_uploads; }
    QString statusMessage() const;
    QString signInErrorMessage() const;
    QString openNote() const { return m_model->openNote().value_or(QString()); }
    QString accountEmail() const { return m_model->accountEmail().value_or(QString()); }
    QVariant hasDownloadAccess() const;
    QVariant hasUploadAccess() const;
    QString selection() const { return m_model->selection().value_or(QString()); }
    QString actionSelection() const { return m_model->actionSelection().value_or(QString()); }
    QString returnTarget() const { return m_model->returnTarget().value_or(QString()); }
    QString copiedLinkID() const { return m_model->copiedLinkID().value_or(QString()); }
    QString copiedUploadID() const;
    QVariantList selectionRowActions() const;
    static QVariantList quickActions() { return QuickAction::allForQml(); }
    GoogleColorPalette *colors() const { return m_colors; }
    static QUrl website() { return AppLinks::website(); }
    static QUrl privacyPolicy() { return AppLinks::privacyPolicy(); }
    static QUrl googleConnections() { return AppLinks::googleConnections(); }

signals:
    void statusChanged();
    void signInErrorChanged();
    void openNoteChanged();
    void accountEmailChanged();
    void hasDownloadAccessChanged();
    void hasUploadAccessChanged();
    void selectionChanged();
    void actionSelectionChanged();
    void returnTargetChanged();
    void copiedLinkIDChanged();
    void copiedUploadIDChanged();
    void selectionRowActionsChanged();

private:
    AppModel *m_model;
    ResultListModel *m_results;
    ResultListModel *m_recentFile;
    UploadListModel *m_uploads;
    GoogleColorPalette *m_colors;
};

} // namespace Pondwick
