#pragma once

#include "Drive/Models.h"
#include "Model/AppModel.h"

#include <QList>
#include <QString>

#include <optional>

namespace Pondwick {

// The rules that decide what the results list and the Continue tab show: the list's height, the
// message of the results area and its detail lines.
class ResultsPresenter {
public:
    // Heights of the list's rows and the space above the first and below the last row, together.
    static constexpr double resultRowHeight = 76;
    static constexpr double loadMoreRowHeight = 52;
    static constexpr double browserRowHeight = 58;
    static constexpr double listPadding = 8;

    // The chip title of a file type, also used by the detail lines.
    static QString typeTitle(FileTypeFilter type);

    // The list as high as its rows, capped at the largest whole number of result rows that fits in
    // `maxListHeight`; a longer list scrolls.
    static double listHeight(qsizetype results, bool hasMoreResults, bool showsBrowserRow, double maxListHeight);

    // The line under "No matches": the file type first, then a search that also read file text,
    // then the text mode, else the name mode's hint.
    static QString noMatchesDetail(FileTypeFilter type, bool searchedFileText, SearchMode mode);

    // The line under the continue-in-browser row: Drive's Recent page on the start view, else the
    // trimmed query in quotes and the file type unless it is All.
    static QString browserSearchDetail(bool home, const QString &query, FileTypeFilter type);

    // The message an area shows in place of the list; none for the list and the placeholder.
    struct Message {
        QString symbol;
        QString title;
        QString detail;
        bool operator==(const Message &) const = default;
    };
    static std::optional<Message> message(AppModel::ResultsArea area, bool home, const QString &noMatchesDetail,
                                          const QString &errorMessage);
};

} // namespace Pondwick
