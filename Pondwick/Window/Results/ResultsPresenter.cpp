/*
 * Turns the state of a search into what the results area shows: a height for the list, and the
 * wording around it or in its place. The methods are static and keep no state, so each answer
 * depends on the arguments alone. typeTitle feeds both detail lines, so a renamed type changes
 * there too. message builds no detail of its own but takes the finished noMatchesDetail or error
 * text from its caller.
 */
#include "Window/Results/ResultsPresenter.h"

#include <algorithm>
#include <cmath>

namespace Pondwick {

QString ResultsPresenter::typeTitle(FileTypeFilter type)
{
    switch (type) {
    case FileTypeFilter::All:
        return QStringLiteral("All");
    case FileTypeFilter::Docs:
        return QStringLiteral("Docs");
    case FileTypeFilter::Sheets:
        return QStringLiteral("Sheets");
    case FileTypeFilter::Slides:
        return QStringLiteral("Slides");
    case FileTypeFilter::Pdfs:
        return QStringLiteral("PDFs");
    case FileTypeFilter::Folders:
        return QStringLiteral("Folders");
    }
    // The switch has no default, so a compiler that checks enums can point out a new filter type
    // that has no title. A value outside the enum ends here with a null string.
    return {};
}

double ResultsPresenter::listHeight(qsizetype results, bool hasMoreResults, bool showsBrowserRow, double maxListHeight)
{
    // Counts everything the list could show, for example 3 results and no extra rows: 3 * 76 + 8 =
    // 236.
    const double content = static_cast<double>(results) * resultRowHeight + (hasMoreResults ? loadMoreRowHeight : 0) +
                           (showsBrowserRow ? browserRowHeight : 0) + listPadding;
    // Padding comes off before the division, so it never counts as part of a row. With a maximum
    // of 400, (400 - 8) / 76 is 5.16, so 5 rows fit and the cap is 5 * 76 + 8 = 388. Below one row
    // the count is 0, and max keeps it from going negative.
    const double wholeRows = std::max(0.0, std::floor((maxListHeight - listPadding) / resultRowHeight));
    return std::min(wholeRows * resultRowHeight + listPadding, content);
}

QString ResultsPresenter::noMatchesDetail(FileTypeFilter type, bool searchedFileText, SearchMode mode)
{
    // A chosen type wins over the other hints, whatever the mode.
    if (type != FileTypeFilter::All)
        return QStringLiteral("No ") + typeTitle(type) +
               QStringLiteral(" match. Choose All to search every file type.");
    if (searchedFileText)
        return QStringLiteral("No file name or file text matches. Check the spelling. Search does not find text in the "
                              "middle of a word.");
    if (mode == SearchMode::IndexedText)
        return QStringLiteral("Google Drive does not index the content of every file type.");
    return QStringLiteral("Name search does not match text in the middle of a word. Press Tab to try All text.");
}

QString ResultsPresenter::browserSearchDetail(bool home, const QString &query, FileTypeFilter type)
{
    // The start view returns before query and type are read, so both are ignored there.
    if (home)
        return QStringLiteral("Every file you opened, on Google Drive's Recent page");
    QString detail = QStringLiteral("“") + query.trimmed() + QStringLiteral("”");
    if (type != FileTypeFilter::All)
        detail += QStringLiteral("  ·  ") + typeTitle(type);
    return detail;
}

std::optional<ResultsPresenter::Message> ResultsPresenter::message(AppModel::ResultsArea area, bool home,
                                                                   const QString &noMatchesDetail,
                                                                   const QString &errorMessage)
{
    // Here the parameter noMatchesDetail hides the static method of the same name.
    const QString failed = QStringLiteral("exclamationmark.triangle");
    switch (area) {
    case AppModel::ResultsArea::NoMatches:
        return Message{QStringLiteral("doc.questionmark"), QStringLiteral("No matches"), noMatchesDetail};
    case AppModel::ResultsArea::NoRecentFiles:
        return Message{QStringLiteral("clock"), QStringLiteral("No recent files"),
                       QStringLiteral("Files that you open in Google Drive show up here.")};
    case AppModel::ResultsArea::Failed:
        return Message{failed, home ? QStringLiteral("Recent files did not load") : QStringLiteral("Search failed"),
                       errorMessage};
    case AppModel::ResultsArea::List:
    case AppModel::ResultsArea::Placeholder:
        break;
    }
    return std::nullopt;
}

} // namespace Pondwick
