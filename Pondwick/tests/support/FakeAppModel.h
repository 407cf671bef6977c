/*
 * Lets a test drive a view from both sides: a setter stores a value and emits its notify signal,
 * so that bindings read it again, and the commands a view calls come back as text in a list the
 * test supplies. The presenter holds the model, the lists and the palette as plain members, and
 * the model holds its settings, so the presenter must outlive the views that got pointers to them.
 * A setter given the value already held does nothing at all. The values are not linked: a command
 * or setter changes no other property, so a test sets each one its case needs.
 */
#pragma once

// Stand-ins for the app model, its settings and its face in QML, for views tested without services:
// every property is set by the test, every command is recorded. They carry the real objects' names
// and types (tst_search_panel_view compares their meta-objects), so a view that works over them
// reads nothing the real model lacks.

#include "Drive/Models.h"
#include "Model/AppModel.h"
#include "Model/GoogleColor.h"
#include "Model/QuickAction.h"
#include "Window/Results/ResultListModel.h"
#include "Window/Uploads/UploadListModel.h"

#include <QMetaEnum>
#include <QVariantMap>

#include <QAbstractListModel>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace Pondwick::Test {

// Named after the property and the notify signal it serves.
#define PONDWICK_FAKE_PROPERTY(Type, name, Name)                                                                       \
public:                                                                                                                \
    Type name() const                                                                                                  \
    {                                                                                                                  \
        return m_##name;                                                                                               \
    }                                                                                                                  \
    void set##Name(Type value)                                                                                         \
    {                                                                                                                  \
        if (m_##name == value)                                                                                         \
            return;                                                                                                    \
        m_##name = value;                                                                                              \
        emit name##Changed();                                                                                          \
    }                                                                                                                  \
                                                                                                                       \
private:                                                                                                               \
    Type m_##name{};

// Holds two independent switches and stores nothing outside the object, so each test begins from
// the same values. The property macro ends in a private section, which is why the class opens a
// public one again after using it.
class FakeAppSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool animatesPanel READ animatesPanel WRITE setAnimatesPanel NOTIFY animatesPanelChanged)
    Q_PROPERTY(bool usesLargeView READ usesLargeView WRITE setUsesLargeView NOTIFY usesLargeViewChanged)
    PONDWICK_FAKE_PROPERTY(bool, animatesPanel, AnimatesPanel)
    PONDWICK_FAKE_PROPERTY(bool, usesLargeView, UsesLargeView)

public:
    // The macro's fields start as false, so animation has to be turned on here, while the large
    // view stays off. The signal this emits reaches nobody, as nothing can be connected yet.
    FakeAppSettings() { setAnimatesPanel(true); }

signals:
    // The macro emits these but does not declare them. It builds the name from the property, so
    // usesLargeView needs a signal called exactly usesLargeViewChanged.
    void animatesPanelChanged();
    void usesLargeViewChanged();
};

// The macro serves properties that only store and announce a value. Setters that also record are
// written out below, and so is statusKind, because its signal is statusChanged where the macro
// would emit statusKindChanged. Properties without WRITE are read-only to a view but still have a
// C++ setter for the test.
class FakeAppModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(Pondwick::AppModel::Account account READ account NOTIFY accountChanged)
    Q_PROPERTY(Pondwick::AppModel::SearchStatusKind statusKind READ statusKind NOTIFY statusChanged)
    Q_PROPERTY(bool incompleteSearch READ incompleteSearch NOTIFY incompleteSearchChanged)
    Q_PROPERTY(bool searchedFileText READ searchedFileText NOTIFY searchedFileTextChanged)
    Q_PROPERTY(QObject *settings READ settings CONSTANT)
    Q_PROPERTY(int focusRequest READ focusRequest NOTIFY focusRequestChanged)
    Q_PROPERTY(bool panelPresented READ panelPresented WRITE setPanelPresented NOTIFY panelPresentedChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(Pondwick::SearchMode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(bool isHome READ isHome NOTIFY isHomeChanged)
    Q_PROPERTY(bool hasMoreResults READ hasMoreResults NOTIFY hasMoreResultsChanged)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY isLoadingMoreChanged)
    Q_PROPERTY(bool showsBrowserSearchRow READ showsBrowserSearchRow NOTIFY showsBrowserSearchRowChanged)
    Q_PROPERTY(Pondwick::AppModel::HomeView homeView READ homeView WRITE setHomeView NOTIFY homeViewChanged)
    Q_PROPERTY(Pondwick::FileTypeFilter fileType READ fileType WRITE setFileType NOTIFY fileTypeChanged)
    Q_PROPERTY(Pondwick::AppModel::RowAction rowAction READ rowAction NOTIFY rowActionChanged)
    Q_PROPERTY(QString loadMoreRowID READ loadMoreRowID CONSTANT)
    Q_PROPERTY(QString browserSearchRowID READ browserSearchRowID CONSTANT)
    PONDWICK_FAKE_PROPERTY(AppModel::Account, account, Account)
    PONDWICK_FAKE_PROPERTY(bool, incompleteSearch, IncompleteSearch)
    PONDWICK_FAKE_PROPERTY(bool, searchedFileText, SearchedFileText)
    PONDWICK_FAKE_PROPERTY(int, focusRequest, FocusRequest)
    PONDWICK_FAKE_PROPERTY(bool, isHome, IsHome)
    PONDWICK_FAKE_PROPERTY(bool, hasMoreResults, HasMoreResults)
    PONDWICK_FAKE_PROPERTY(bool, isLoadingMore, IsLoadingMore)
    PONDWICK_FAKE_PROPERTY(bool, showsBrowserSearchRow, ShowsBrowserSearchRow)
    PONDWICK_FAKE_PROPERTY(AppModel::RowAction, rowAction, RowAction)

public:
    using Account = AppModel::Account;
    using SearchStatusKind = AppModel::SearchStatusKind;

    // Every command and every write of the query and the mode, in order: "moveSelection(1)",
    // "mode=IndexedText", "uploadFiles(3 files, My Drive)".
    QStringList *calls = nullptr;
    // What moveSelection and moveRowAction answer.
    bool selectionMoves = false;
    bool rowActionMoves = false;
    // The files of each uploadFiles call, one inner list per call. The recorded text holds only
    // their number, so a test that cares which files were passed looks here; this fills up even
    // when `calls` is null.
    QList<QList<QUrl>> uploads;
    // Part of the model, so the pointer settings() returns stays the same for the model's whole
    // life, as its CONSTANT property promises.
    FakeAppSettings fakeSettings;

    FakeAppModel()
    {
        // A new model plays a panel on screen whose saved sign-in is still being checked. A view
        // that needs a signed-in or signed-out account gets it only after the test sets one.
        setPanelPresented(true);
        setAccount(Account::Checking);
    }

    // Both identifiers come from the real model, so a view that compares a selection with them
    // takes the same branch here as in the program.
    QString loadMoreRowID() const { return AppModel::loadMoreRowID; }
    QString browserSearchRowID() const { return AppModel::browserSearchRowID; }

    // In the real settings' place: views read them by name only.
    QObject *settings() const { return const_cast<FakeAppSettings *>(&fakeSettings); }

    SearchStatusKind statusKind() const { return m_statusKind; }
    // For the test alone: the property has no WRITE, and the change is not added to `calls`.
    void setStatusKind(SearchStatusKind kind)
    {
        if (m_statusKind == kind)
            return;
        m_statusKind = kind;
        emit statusChanged();
    }
    bool panelPresented() const { return m_panelPresented; }
    // A view may write this too, but the write leaves no entry in `calls`; a test sees it by the
    // value or the signal.
    void setPanelPresented(bool presented)
    {
        if (m_panelPresented == presented)
            return;
        m_panelPresented = presented;
        emit panelPresentedChanged();
    }
    QString query() const { return m_query; }
    // The new value is stored, then recorded, then announced. A handler of queryChanged therefore
    // reads the new query, and any command it calls lands after the query's entry. Setting "ab"
    // twice in a row leaves one "query=ab". The test's own writes are recorded like a view's, so
    // attach `calls` after the setup to leave them out.
    void setQuery(const QString &query)
    {
        if (m_query == query)
            return;
        m_query = query;
        record(QStringLiteral("query=") + query);
        emit queryChanged();
    }
    SearchMode mode() const { return m_mode; }
    void setMode(SearchMode mode)
    {
        if (m_mode == mode)
            return;
        m_mode = mode;
        // Just two texts exist: a mode other than Name is written as "mode=IndexedText".
        record(mode == SearchMode::Name ? QStringLiteral("mode=Name") : QStringLiteral("mode=IndexedText"));
        emit modeChanged();
    }

    // Only a real change is recorded and announced, as the model does.
    AppModel::HomeView homeView() const { return m_homeView; }
    void setHomeView(AppModel::HomeView view)
    {
        if (m_homeView == view)
            return;
        m_homeView = view;
        // The text is the enumerator's own name, found through Qt's meta-object data, so the enum
        // must stay registered there. Going from another view back to Start adds "homeView=Start";
        // a value without an enumerator would leave nothing after the equals sign.
        record(QStringLiteral("homeView=") +
               QLatin1String(QMetaEnum::fromType<AppModel::HomeView>().valueToKey(int(view))));
        emit homeViewChanged();
    }
    FileTypeFilter fileType() const { return m_fileType; }
    void setFileType(FileTypeFilter type)
    {
        if (m_fileType == type)
            return;
        m_fileType = type;
        // Named through the meta-object data as for the home view: returning to the starting
        // filter from another one adds "fileType=All".
        record(QStringLiteral("fileType=") +
               QLatin1String(QMetaEnum::fromType<FileTypeFilter>().valueToKey(int(type))));
        emit fileTypeChanged();
    }

    // The call is recorded whatever the answer, and the presenter's selection stays where it is.
    // With selectionMoves false, moveSelection(-1) still adds "moveSelection(-1)" and returns
    // false, so a test can play the end of the list.
    Q_INVOKABLE bool moveSelection(int by)
    {
        record(QStringLiteral("moveSelection(%1)").arg(by));
        return selectionMoves;
    }
    // Answers from its own flag, so a test can let the selection move while the row action
    // refuses, or the reverse. The rowAction property does not change.
    Q_INVOKABLE bool moveRowAction(int by)
    {
        record(QStringLiteral("moveRowAction(%1)").arg(by));
        return rowActionMoves;
    }
    // Records the step only. The homeView property keeps its value, so no "homeView=" entry
    // follows.
    Q_INVOKABLE void moveHomeView(int by) { record(QStringLiteral("moveHomeView(%1)").arg(by)); }
    Q_INVOKABLE void openSelection() { record(QStringLiteral("openSelection")); }
    // The account does not change by itself; to play the steps of a sign-in, the test calls
    // setAccount after this.
    Q_INVOKABLE void signIn() { record(QStringLiteral("signIn")); }
    Q_INVOKABLE void cancelSignIn() { record(QStringLiteral("cancelSignIn")); }
    // Opens no dialog and adds nothing to `uploads`.
    Q_INVOKABLE void chooseFilesToUpload() { record(QStringLiteral("chooseFilesToUpload")); }
    Q_INVOKABLE void run(const QString &actionID) { record(QStringLiteral("run(%1)").arg(actionID)); }
    Q_INVOKABLE void open(const QString &resultID, bool selects)
    {
        // The flag is written as a word: "open(r1, selects)" when true, "open(r1, -)" when false.
        // Both texts go in with one arg call, so a "%2" inside an identifier is kept as it is.
        record(QStringLiteral("open(%1, %2)").arg(resultID, selects ? QStringLiteral("selects") : QStringLiteral("-")));
    }
    // The readable form of the URL is recorded, so a "%20" in it appears as a space in the entry.
    Q_INVOKABLE void openFolder(const QUrl &url) { record(QStringLiteral("openFolder(%1)").arg(url.toString())); }
    Q_INVOKABLE void downloadAction(const QString &resultID)
    {
        record(QStringLiteral("downloadAction(%1)").arg(resultID));
    }
    // Touches no clipboard and leaves the presenter's copiedLinkID alone; a test sets that itself
    // to see the view's copied state.
    Q_INVOKABLE void copyLink(const QString &resultID) { record(QStringLiteral("copyLink(%1)").arg(resultID)); }
    Q_INVOKABLE void loadFolderPath(const QString &resultID)
    {
        record(QStringLiteral("loadFolderPath(%1)").arg(resultID));
    }
    // The default values let QML call this with one, two or three arguments.
    Q_INVOKABLE void uploadFiles(const QList<QUrl> &files, const QString &folderID = QString(),
                                 const QString &folderName = QString())
    {
        uploads.append(files);
        // An empty folder identifier stands for My Drive, and a folder name given with it is
        // ignored. Two files for folder "f1" named "Plans" give "uploadFiles(2 files, f1 Plans)";
        // without a folder the entry is "uploadFiles(2 files, My Drive)".
        record(QStringLiteral("uploadFiles(%1 files, %2)")
                   .arg(files.size())
                   .arg(folderID.isEmpty() ? QStringLiteral("My Drive") : folderID + QLatin1Char(' ') + folderName));
    }

signals:
    void accountChanged();
    void statusChanged();
    void incompleteSearchChanged();
    void searchedFileTextChanged();
    void focusRequestChanged();
    void panelPresentedChanged();
    void queryChanged();
    void modeChanged();
    void isHomeChanged();
    void hasMoreResultsChanged();
    void isLoadingMoreChanged();
    void showsBrowserSearchRowChanged();
    void homeViewChanged();
    void fileTypeChanged();
    void rowActionChanged();

private:
    // Without a list the entry is dropped, so a test that does not look at calls needs no setup.
    // The list belongs to the test and must live as long as calls can arrive. Other fakes may
    // append to the same one, which keeps the order between them.
    void record(const QString &call)
    {
        if (calls)
            calls->append(call);
    }

    // A setter first called with one of these starting values is silent: setMode(SearchMode::Name)
    // on a new model neither records nor emits.
    SearchStatusKind m_statusKind = SearchStatusKind::Idle;
    // False only until the constructor turns it on.
    bool m_panelPresented = false;
    QString m_query;
    SearchMode m_mode = SearchMode::Name;
    AppModel::HomeView m_homeView = AppModel::HomeView::Start;
    FileTypeFilter m_fileType = FileTypeFilter::All;
};

// The result rows: none, as the views outside the list need them.
class FakeResultList : public ResultListModel {
    Q_OBJECT

public:
    // The cast picks the constructor that takes a QObject pointer, since a bare nullptr fits any
    // pointer parameter. Deriving from the real list model gives views its real meta-object data.
    FakeResultList() : ResultListModel(static_cast<QObject *>(nullptr)) {}
};

// The upload rows: none.
class FakeUploadList : public UploadListModel {
    Q_OBJECT

public:
    FakeUploadList() : UploadListModel(static_cast<QObject *>(nullptr)) {}
};

// The root a view is given: from here it reaches the model, the lists and the palette. Only
// selection, actionSelection, copiedLinkID, signInErrorMessage and openNote can be changed by a
// test here; the rest is fixed.
class FakeAppPresenter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *model READ model CONSTANT)
    Q_PROPERTY(QObject *results READ results CONSTANT)
    Q_PROPERTY(QString signInErrorMessage READ signInErrorMessage NOTIFY signInErrorChanged)
    Q_PROPERTY(QString openNote READ openNote NOTIFY openNoteChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusChanged)
    Q_PROPERTY(QString selection READ selection NOTIFY selectionChanged)
    Q_PROPERTY(QString returnTarget READ returnTarget NOTIFY returnTargetChanged)
    Q_PROPERTY(QString copiedLinkID READ copiedLinkID NOTIFY copiedLinkIDChanged)
    Q_PROPERTY(Pondwick::GoogleColorPalette *colors READ colors CONSTANT)
    Q_PROPERTY(QObject *recentFile READ recentFile CONSTANT)
    Q_PROPERTY(QObject *uploads READ uploads CONSTANT)
    Q_PROPERTY(QVariantList quickActions READ quickActions CONSTANT)
    Q_PROPERTY(QString actionSelection READ actionSelection NOTIFY actionSelectionChanged)
    PONDWICK_FAKE_PROPERTY(QString, selection, Selection)
    PONDWICK_FAKE_PROPERTY(QString, actionSelection, ActionSelection)
    PONDWICK_FAKE_PROPERTY(QString, copiedLinkID, CopiedLinkID)

public:
    FakeAppModel fakeModel;
    FakeResultList fakeResults;
    // A list of its own beside fakeResults, so the two properties never hand out the same object.
    FakeResultList fakeRecentFile;
    FakeUploadList fakeUploads;

    // In the real objects' places: views read them by name only.
    QObject *model() const { return const_cast<FakeAppModel *>(&fakeModel); }
    // The getter is const as a property read, yet QML needs a pointer to a non-const object, hence
    // the cast. The object itself is not const unless the presenter was made so.
    QObject *results() const { return const_cast<FakeResultList *>(&fakeResults); }
    QObject *recentFile() const { return const_cast<FakeResultList *>(&fakeRecentFile); }
    QObject *uploads() const { return const_cast<FakeUploadList *>(&fakeUploads); }
    GoogleColorPalette *colors() const { return const_cast<GoogleColorPalette *>(&m_colors); }
    // The program's real actions, so a change to them reaches the view tests without an edit here.
    // A static function can serve as a property's READ.
    static QVariantList quickActions() { return QuickAction::allForQml(); }

    QString signInErrorMessage() const { return m_signInErrorMessage; }
    // Written out because the signal is signInErrorChanged, not the name the macro would build. An
    // empty message clears the error and is announced like any other change.
    void setSignInErrorMessage(const QString &message)
    {
        if (m_signInErrorMessage == message)
            return;
        m_signInErrorMessage = message;
        emit signInErrorChanged();
    }
    QString openNote() const { return m_openNote; }
    void setOpenNote(const QString &note)
    {
        if (m_openNote == note)
            return;
        m_openNote = note;
        emit openNoteChanged();
    }

    // Views read these by name; the stand-in has none of them.
    QString statusMessage() const { return {}; }
    // Always empty here, as is statusMessage, so the class emits neither returnTargetChanged nor
    // statusChanged; they are declared because the properties name them as notify signals.
    QString returnTarget() const { return {}; }

signals:
    void signInErrorChanged();
    void openNoteChanged();
    void statusChanged();
    void selectionChanged();
    void returnTargetChanged();
    void actionSelectionChanged();
    void copiedLinkIDChanged();

private:
    QString m_signInErrorMessage;
    QString m_openNote;
    // One palette for the presenter's whole life, which the CONSTANT property colors relies on.
    GoogleColorPalette m_colors;
};

#undef PONDWICK_FAKE_PROPERTY

} // namespace Pondwick::Test
