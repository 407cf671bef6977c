#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace Pondwick::Test {

// Stands in for the user's browser in sign-in tests. It records each page it is asked to open;
// when it follows, it loads the page and goes where its redirect points, as a browser does after
// the user approved, and keeps what the last stop answered. Talks to 127.0.0.1 only.
class TestBrowser : public QObject {
    Q_OBJECT

public:
    enum class Mode {
        follow,   // load the page and follow its redirect
        openOnly, // show the page, and the user never finishes
        refuse,   // the page cannot be opened
    };

    // Where a followed page ended: the redirect's target and its answer.
    struct Landing {
        QUrl url;
        int status = 0; // 0 when no answer came
        QByteArray body;
    };

    explicit TestBrowser(QObject *parent = nullptr);
    ~TestBrowser() override;

    Mode mode = Mode::follow;

    // The browser opener to hand to the sign-in manager; it does nothing once the browser is gone.
    std::function<QCoro::Task<bool>(QUrl)> opener();

    const QList<QUrl> &opened() const { return m_opened; }
    const QList<Landing> &landings() const { return m_landings; }
    // Pages still loading.
    int loading() const { return m_loading; }

private:
    bool open(const QUrl &url);
    void load(const QUrl &url, bool followRedirect);

    QNetworkAccessManager *m_network;
    QList<QUrl> m_opened;
    QList<Landing> m_landings;
    int m_loading = 0;
};

} // namespace Pondwick::Test
