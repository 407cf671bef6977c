/*
 * Puts the search panel's controller into a named state for a gallery page, over a model whose
 * sign-in and searches are answered by fakes. arrange() builds a new harness, sets the layout,
 * settles the sign-in and then, for some states, types a search or opens a file. The helpers
 * answer the fakes' pending calls and wait for the model to catch up, so the order of answers
 * matters. Views learn of the new controller only at the end, through controllerChanged.
 */
#include "PanelFixture.h"

#include "support/PanelHarness.h"

#include <QLoggingCategory>

namespace Pondwick::Gallery {

namespace {

using Test::ModelHarness;
using Test::PanelHarness;

// Fixed UTC times keep the record independent of the clock and the local zone. One sample owner is
// compared by name and marked as the signed-in user; other owners are not. The web link is built
// from the id, so each id should be distinct within a page.
SearchResult file(const QString &id, const QString &name, const QString &mimeType, const QString &owner,
                  QDate created = QDate(2026, 1, 12))
{
    SearchResult result;
    result.id = id;
    result.name = name;
    result.mimeType = mimeType;
    result.owner = Person{owner, owner == QLatin1String("Ana Lima")};
    result.createdTime = QDateTime(created, QTime(9, 0), Qt::UTC);
    result.viewedByMeTime = QDateTime(QDate(2026, 6, 15), QTime(9, 30), Qt::UTC);
    result.webViewURL =
        WebLink(QUrl(QStringLiteral("https://drive.google.com/file/d/") + id + QStringLiteral("/view")));
    return result;
}

SearchPage pageOf(QList<SearchResult> results)
{
    SearchPage page;
    page.results = std::move(results);
    return page;
}

SearchPage recentFiles()
{
    return pageOf({file(QStringLiteral("r1"), QStringLiteral("Quarterly budget review.pdf"),
                        QStringLiteral("application/pdf"), QStringLiteral("Ana Lima")),
                   file(QStringLiteral("r2"), QStringLiteral("Team offsite notes"),
                        QStringLiteral("application/vnd.google-apps.document"), QStringLiteral("Ben Ortiz"))});
}

// Three kinds of row in one page: a spreadsheet, a document and a folder, each with its own
// creation date. Only the spreadsheet has canDownload set here.
SearchPage budgetFiles()
{
    SearchResult sheet = file(QStringLiteral("b1"), QStringLiteral("Budget 2026.xlsx"),
                              QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"),
                              QStringLiteral("Ana Lima"));
    sheet.canDownload = true;
    return pageOf(
        {sheet,
         file(QStringLiteral("b2"), QStringLiteral("Budget notes"),
              QStringLiteral("application/vnd.google-apps.document"), QStringLiteral("Rui Costa"), QDate(2025, 11, 3)),
         file(QStringLiteral("b3"), QStringLiteral("Budget"), QStringLiteral("application/vnd.google-apps.folder"),
              QStringLiteral("Ana Lima"), QDate(2024, 5, 20))});
}

// One 1920 by 1080 screen, with both of its rectangles equal, and a point inside it. Passing false
// builds the model without a sign-in manager, which arrange() does for "missingConfiguration"
// alone.
std::unique_ptr<PanelHarness> harness(bool signInManager)
{
    ModelHarness::Options options;
    options.signInManager = signInManager;
    return std::make_unique<PanelHarness>(QList<ScreenArea>{{QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1080)}},
                                          QPointF(900, 500), options);
}

// The sign-in that ends with the error.
void failSignIn(PanelHarness &panel, const DriveSearchError &error)
{
    ModelHarness &h = panel.harness;
    // The saved sign-in has to be answered before a new one can be started; if that does not
    // happen, the panel is left as it is.
    if (!h.answerSavedSignIn(false))
        return;
    h.model->signIn();
    // The wait also guards the index: at(0) is reached only once exactly one sign-in is recorded.
    if (ModelHarness::eventually([&] { return h.auth->signIns.size() == 1; }))
        h.auth->signIns.at(0).fail(error);
    // Waits for the model to take in the failure, so that the page is not shown halfway through
    // signing in.
    ModelHarness::eventually([&] { return h.model->account() == AppModel::Account::SignedOut; });
}

// A typed search and its pages: a name search that found nothing falls back to file text.
void search(PanelHarness &panel, const QString &query, const QList<SearchPage> &pages)
{
    ModelHarness &h = panel.harness;
    auto *call = h.type(query);
    // Each pass answers one search and finds the one that the answer sets off. The count is read
    // before resolve(), because the follow-up is appended after it: with two searches recorded,
    // next is 2 and the follow-up is looked up at index 2. Reading the count afterwards could skip
    // past it. A null call ends the loop, and after the last page no follow-up is looked for.
    for (qsizetype i = 0; call && i < pages.size(); ++i) {
        const auto next = h.search->searches.size();
        call->resolve(pages.at(i));
        call = i + 1 < pages.size() ? h.searchCall(next) : nullptr;
    }
    ModelHarness::eventually([&] { return h.model->statusKind() == AppModel::SearchStatusKind::Loaded; });
}

} // namespace

// A harness exists from the start, so controller() can be read before the first arrange(). The
// filter rules set here apply to the whole process and stay after the fixture is gone.
PanelFixture::PanelFixture(QObject *parent) : QObject(parent), m_current(harness(true))
{
    // The model's log lines are no view's: a failed sign-in is a state shown here.
    QLoggingCategory::setFilterRules(QStringLiteral("pondwick.search.critical=false"));
}

// Defined here, where PanelHarness is a complete type; the header only declares it, and the
// unique_ptr members need the full type to delete it.
PanelFixture::~PanelFixture() = default;

// The harness owns the controller. A pointer taken here outlives the next arrange(), which moves
// its harness to m_previous, and dies in the one after that.
SearchPanelController *PanelFixture::controller() const
{
    return m_current->controller.get();
}

void PanelFixture::arrange(const QString &name)
{
    // This frees the harness from two arrangements ago and keeps the one being replaced, since
    // views are still bound to its controller until they react to the signal below.
    m_previous = std::move(m_current);
    m_current = harness(name != QLatin1String("missingConfiguration"));
    PanelHarness &panel = *m_current;
    ModelHarness &h = panel.harness;
    h.model->settings()->setAnimatesPanel(false);
    // The prefix covers both "largeView" and "largeViewSignedOut", which get a width of 1100
    // instead of 680.
    const bool large = name.startsWith(QLatin1String("largeView"));
    panel.layout().setIsLarge(large);
    panel.layout().setContentWidth(large ? 1100 : 680);

    // The first stage settles the sign-in. "checking" and "missingConfiguration" match no branch,
    // so the saved sign-in is never answered for them. The "signedIn" prefix takes in the start,
    // searching and all-text states; the states that search below must pass through
    // startSignedIn() first.
    if (name == QLatin1String("signedOut") || name == QLatin1String("largeViewSignedOut")) {
        h.answerSavedSignIn(false);
    } else if (name == QLatin1String("signedOutAfterError")) {
        failSignIn(panel, DriveSearchError::authorizationExpired());
    } else if (name == QLatin1String("signedOutLongError")) {
        failSignIn(panel, DriveSearchError::badResponse(
                              400, QStringLiteral("The OAuth client was not found. Check the client ID that "
                                                  "scripts/make-client-config wrote, then try again.")));
    } else if (name == QLatin1String("signingIn")) {
        h.answerSavedSignIn(false);
        h.model->signIn();
    } else if (name.startsWith(QLatin1String("signedIn")) || name == QLatin1String("footerNoteTruncated") ||
               name == QLatin1String("largeView")) {
        h.startSignedIn(recentFiles());
    }

    // The second stage works on the signed-in model. Here the query is typed but its search is not
    // answered, which leaves it running.
    if (name == QLatin1String("signedInSearching")) {
        h.type(QStringLiteral("quarterly plan"));
    } else if (name == QLatin1String("signedInAllText")) {
        // The empty first page answers the name search, and the budget files answer the file text
        // search that follows.
        search(panel, QStringLiteral("budget"), {SearchPage(), budgetFiles()});
    } else if (name == QLatin1String("footerNoteTruncated")) {
        SearchResult report = file(QStringLiteral("f1"),
                                   QStringLiteral("Quarterly report for the board, final version with every appendix "
                                                  "and the notes from the last meeting.pdf"),
                                   QStringLiteral("application/pdf"), QStringLiteral("Ana Lima"));
        report.webViewURL.reset(); // opening it leaves a note that names it
        search(panel, QStringLiteral("report"), {pageOf({report})});
        h.model->open(report.id, false);
    } else if (name == QLatin1String("largeView")) {
        // The same three files, with the page marked as an incomplete search.
        auto partial = budgetFiles();
        partial.incompleteSearch = true;
        search(panel, QStringLiteral("report"), {partial});
    }
    // Sent last, so that views bind to a controller already in its state.
    emit controllerChanged();
}

} // namespace Pondwick::Gallery
