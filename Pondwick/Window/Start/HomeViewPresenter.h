#pragma once

#include "Model/AppModel.h"
#include "Window/Results/ResultListModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The rules of the start screen: which tab's content shows, and what the Start tab puts above its
// quick actions (the most recent file, a blank entry while the recent files load, or nothing). It
// follows the app model and the list of the most recent file itself.
class HomeViewPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the window's controller")
    Q_PROPERTY(bool showsStart READ showsStart NOTIFY inputsChanged)
    Q_PROPERTY(bool showsContinue READ showsContinue NOTIFY inputsChanged)
    Q_PROPERTY(bool showsUpload READ showsUpload NOTIFY inputsChanged)
    Q_PROPERTY(TopEntry topEntry READ topEntry NOTIFY inputsChanged)
    Q_PROPERTY(double topEntryHeight READ topEntryHeight NOTIFY inputsChanged)
    // The line under the top entry; only under an entry.
    Q_PROPERTY(bool showsDivider READ showsDivider NOTIFY inputsChanged)
    Q_PROPERTY(double quickActionHeight READ quickActionHeightValue CONSTANT)

public:
    enum class TopEntry { None, RecentFile, Placeholder };
    Q_ENUM(TopEntry)

    static constexpr double quickActionHeight = 60;
    static constexpr double placeholderHeight = 76;
    static constexpr double recentFileHeight = 76;
    static constexpr double recentFileWithoutFolderHeight = 60;

    // The recent file when there is one, else a blank entry while the list loads.
    static TopEntry topEntry(AppModel::SearchStatusKind status, bool hasRecentFile);
    // A recent file with a parent folder has a line for its folder path.
    static double topEntryHeight(TopEntry entry, bool recentFileHasFolder);

    // Follows the model and the list when given (both outlive the presenter), else what the setters
    // give.
    explicit HomeViewPresenter(AppModel *model = nullptr, ResultListModel *recentFile = nullptr,
                               QObject *parent = nullptr);

    int homeViewValue() const { return int(m_homeView); }
    void setHomeViewValue(int view);
    int statusValue() const { return int(m_status); }
    void setStatusValue(int status);
    // The Start tab's most recent file: a list of one row, or none.
    ResultListModel *recentFile() const { return m_recentFile; }
    void setRecentFile(ResultListModel *file);

    bool showsStart() const { return m_homeView == AppModel::HomeView::Start; }
    bool showsContinue() const { return m_homeView == AppModel::HomeView::ContinueWork; }
    bool showsUpload() const { return m_homeView == AppModel::HomeView::Upload; }
    TopEntry topEntry() const { return topEntry(m_status, hasRecentFile()); }
    double topEntryHeight() const { return topEntryHeight(topEntry(), recentFileHasFolder()); }
    bool showsDivider() const { return topEntry() != TopEntry::None; }
    static double quickActionHeightValue() { return quickActionHeight; }

signals:
    void inputsChanged();

private:
    bool hasRecentFile() const { return m_hasRecentFile; }
    bool recentFileHasFolder() const { return m_recentFileHasFolder; }
    // Reads the two facts of the recent file the views use; tells a change when one moved (or
    // always, when `announce`).
    void readRecentFile(bool announce = false);
    void readModel();

    QPointer<AppModel> m_model;
    AppModel::HomeView m_homeView = AppModel::HomeView::Start;
    AppModel::SearchStatusKind m_status = AppModel::SearchStatusKind::Idle;
    QPointer<ResultListModel> m_recentFile;
    bool m_hasRecentFile = false;
    bool m_recentFileHasFolder = false;
};

} // namespace Pondwick
