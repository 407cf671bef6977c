#pragma once

// The presenters the search window's controller builds, over a model of the test's own, for views
// tested without the window.

#include "Window/Panel/AppModelPresenter.h"
#include "Window/Results/ResultsAreaPresenter.h"
#include "Window/SearchField/SearchFieldPresenter.h"
#include "Window/Start/HomeViewPresenter.h"

#include <QVariantMap>

namespace Pondwick::Test {

struct WindowPresenters {
    // The model outlives the presenters.
    explicit WindowPresenters(AppModel *model)
        : app(model), searchField(model), resultsArea(model), home(model, app.recentFile())
    {
        resultsArea.setMaxListHeight(426);
    }

    // Those named, each under the name of the controller's property; all without names.
    QVariantMap properties(const QStringList &names = {})
    {
        const QVariantMap all{{QStringLiteral("app"), QVariant::fromValue(&app)},
                              {QStringLiteral("searchField"), QVariant::fromValue(&searchField)},
                              {QStringLiteral("resultsArea"), QVariant::fromValue(&resultsArea)},
                              {QStringLiteral("home"), QVariant::fromValue(&home)}};
        if (names.isEmpty())
            return all;
        QVariantMap chosen;
        for (const QString &name : names)
            chosen.insert(name, all.value(name));
        return chosen;
    }

    AppModelPresenter app;
    SearchFieldPresenter searchField;
    ResultsAreaPresenter resultsArea;
    HomeViewPresenter home;
};

} // namespace Pondwick::Test
