#pragma once

#include "Drive/HTTPTransport.h"

#include <memory>

namespace Pondwick {

// The transport of the program, on libcurl. Every exchange runs on the transport's own worker
// thread, so the bytes of a transfer never wait for the main thread: the main thread starts an
// exchange and receives its progress (at most every 0.1 s) and its end. HTTP/2 where the server
// offers it, connections kept for reuse, the proxy the environment names (http_proxy, https_proxy,
// no_proxy); no cache, no cookies; redirects handed back as answers. Each request has one time-out, its own `timeout`
// as the longest silence between bytes; there is no separate total or session time-out. Requests still running when the
// transport is destroyed end with TransportError::Code::cancelled.
class CurlHTTPTransport : public HTTPTransport {
public:
    // Temporary downloads go into downloadFolder, created private to the user when missing. libcurl
    // is loaded (by the dynamic loader's name for it) when the first exchange starts; without it,
    // every exchange fails with the reason.
    explicit CurlHTTPTransport(QString downloadFolder = defaultDownloadFolder(),
                               QByteArray library = standardLibrary);
    ~CurlHTTPTransport() override;

    CurlHTTPTransport(const CurlHTTPTransport &) = delete;
    CurlHTTPTransport &operator=(const CurlHTTPTransport &) = delete;

    static constexpr const char *standardLibrary = "libcurl.so.4";

    // A private folder in the user's cache folder.
    static QString defaultDownloadFolder();
    const QString &downloadFolder() const { return m_downloadFolder; }

    QCoro::Task<HTTPAnswer> send(HTTPRequest request, std::stop_token token) override;
    QCoro::Task<HTTPDownload> download(HTTPRequest request, DownloadProgressHandler progress,
                                       std::stop_token token) override;
    QCoro::Task<HTTPAnswer> upload(HTTPRequest request, UploadBody body, UploadProgressHandler progress,
                                   std::stop_token token) override;
    // The steps follow one another on the transport's thread, each on the connection of the one before.
    QCoro::Task<HTTPAnswer> uploadChain(UploadStep first, UploadFollower next, UploadProgressHandler progress,
                                        std::stop_token token) override;

    // Makes every transport of the process trust these certificates (PEM) and no others. Only the
    // tests call it, for the certificate of their servers on 127.0.0.1; the program never does.
    static void trustOnly(const QByteArray &pem);

    class Engine;

private:
    std::shared_ptr<Engine> m_engine;
    QString m_downloadFolder;
};

} // namespace Pondwick
