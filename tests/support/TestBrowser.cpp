/*
 * Plays the browser with plain GET requests, whose outcome arrives later through the event loop. A
 * followed page passes through load() twice at most: once for the page and once for its redirect
 * target, whose answer is recorded even if it is another redirect.
 */
#include "TestBrowser.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace Pondwick::Test {

namespace {

QCoro::Task<bool> answer(bool opened)
{
    co_return opened;
}

} // namespace

TestBrowser::TestBrowser(QObject *parent) : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

TestBrowser::~TestBrowser() = default;

std::function<QCoro::Task<bool>(QUrl)> TestBrowser::opener()
{
    // The page is opened during the call itself; the coroutine receives only the resulting bool,
    // so it never touches the lambda's captures after a suspension.
    return [browser = QPointer<TestBrowser>(this)](QUrl url) { return answer(browser && browser->open(url)); };
}

bool TestBrowser::open(const QUrl &url)
{
    m_opened.append(url);
    if (mode == Mode::refuse)
        return false;
    if (mode == Mode::follow)
        load(url, true);
    return true;
}

void TestBrowser::load(const QUrl &url, bool followRedirect)
{
    if (url.host() != QLatin1String("127.0.0.1")) {
        m_landings.append(Landing{url, 0, "not a loopback address"});
        return;
    }
    ++m_loading;
    QNetworkReply *reply = m_network->get(QNetworkRequest(url));
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, followRedirect] {
        reply->deleteLater();
        --m_loading;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray location = reply->rawHeader("Location");
        if (followRedirect && status >= 300 && status < 400 && !location.isEmpty()) {
            // Resolving against the page lets a relative Location such as "/done" keep its host
            // and port. The target meets the loopback check again.
            load(url.resolved(QUrl::fromEncoded(location)), false);
            return;
        }
        m_landings.append(Landing{url, status, reply->readAll()});
    });
}

} // namespace Pondwick::Test
