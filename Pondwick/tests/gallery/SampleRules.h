/*
 * Lets a gallery page set the inputs of the results area's and the start screen's rules directly
 * from QML. Both classes pass null to their base in place of the app's objects, and most
 * properties go straight to accessors and signals inherited from the presenters. Only the two row
 * marks are stored here, because the base takes them as a pair.
 */
#pragma once

#include "Window/Results/ResultsAreaPresenter.h"
#include "Window/Start/HomeViewPresenter.h"

#include <QtQml/qqmlregistration.h>

namespace Pondwick::Gallery {

// The results area's rules fed by a page's stand-in model instead of the app model.
class SampleAreaRules : public Pondwick::ResultsAreaPresenter {
    Q_OBJECT
    QML_ELEMENT
    // An AppModel.SearchStatusKind value.
    Q_PROPERTY(int status READ statusValue WRITE setStatusValue NOTIFY inputsChanged)
    Q_PROPERTY(int resultCount READ resultCount WRITE setResultCount NOTIFY inputsChanged)
    Q_PROPERTY(bool isHome READ isHome WRITE setIsHome NOTIFY inputsChanged)
    Q_PROPERTY(bool hasMoreResults READ hasMoreResults WRITE setHasMoreResults NOTIFY inputsChanged)
    Q_PROPERTY(
        bool showsBrowserSearchRow READ showsBrowserSearchRow WRITE setShowsBrowserSearchRow NOTIFY inputsChanged)
    Q_PROPERTY(double maxListHeight READ maxListHeight WRITE setMaxListHeight NOTIFY inputsChanged)
    // A Drive.FileTypeFilter and a Drive.SearchMode value.
    Q_PROPERTY(int fileType READ fileTypeValue WRITE setFileTypeValue NOTIFY inputsChanged)
    Q_PROPERTY(int mode READ modeValue WRITE setModeValue NOTIFY inputsChanged)
    Q_PROPERTY(bool searchedFileText READ searchedFileText WRITE setSearchedFileText NOTIFY inputsChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY inputsChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage WRITE setErrorMessage NOTIFY inputsChanged)
    Q_PROPERTY(QString selection READ selection WRITE setSelection NOTIFY rowMarksChanged)
    Q_PROPERTY(QString returnTarget READ returnTarget WRITE setReturnTarget NOTIFY rowMarksChanged)

public:
    // With no model to follow, the inputs come from what the page writes to the properties.
    explicit SampleAreaRules(QObject *parent = nullptr) : ResultsAreaPresenter(nullptr, parent) {}

    QString selection() const { return m_selection; }
    QString returnTarget() const { return m_returnTarget; }
    // setRowMarks() takes both marks at once, so the stored return target is sent along with the
    // new selection; sending only one would lose the other. The base is called even when the value
    // is the same, and the change signal is the base's to send.
    void setSelection(const QString &selection)
    {
        m_selection = selection;
        setRowMarks(m_selection, m_returnTarget);
    }
    // The mirror of setSelection(): the page may write the two properties in either order, and
    // after both writes the base holds both values.
    void setReturnTarget(const QString &target)
    {
        m_returnTarget = target;
        setRowMarks(m_selection, m_returnTarget);
    }

private:
    // The page's last written marks, kept so that either setter can supply the other half of the
    // pair.
    QString m_selection;
    QString m_returnTarget;
};

// The start screen's rules fed by a page's stand-in model.
class SampleHomeRules : public Pondwick::HomeViewPresenter {
    Q_OBJECT
    QML_ELEMENT
    // An AppModel.HomeView and an AppModel.SearchStatusKind value.
    Q_PROPERTY(int homeView READ homeViewValue WRITE setHomeViewValue NOTIFY inputsChanged)
    Q_PROPERTY(int status READ statusValue WRITE setStatusValue NOTIFY inputsChanged)
    Q_PROPERTY(Pondwick::ResultListModel *recentFile READ recentFile WRITE setRecentFile NOTIFY inputsChanged)

public:
    // The two null arguments stand where the app's own objects would go; the page supplies the
    // view, the status and the recent file through the properties.
    explicit SampleHomeRules(QObject *parent = nullptr) : HomeViewPresenter(nullptr, nullptr, parent) {}
};

} // namespace Pondwick::Gallery
