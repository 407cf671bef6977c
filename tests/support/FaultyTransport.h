#pragma once

#include "Drive/HTTPTransport.h"
#include "Drive/TransportError.h"

#include <QList>

#include <functional>

#include <memory>
#include <optional>

namespace Pondwick::Test {

// Passes every request to a real transport, except that the next calls take their failures from
// a script first: an error thrown in place of sending, or none to send. Counts every call (a chain
// of uploads passed on whole counts once), and runs beforeUpload (if set) as each upload is passed on.
class FaultyTransport : public HTTPTransport {
public:
    explicit FaultyTransport(std::shared_ptr<HTTPTransport> inner) : m_inner(std::move(inner)) {}

    QList<std::optional<TransportError>> failures;
    int calls = 0;
    std::function<void()> beforeUpload;

    QCoro::Task<HTTPAnswer> send(HTTPRequest request, std::stop_token token) override
    {
        failNow();
        return m_inner->send(std::move(request), std::move(token));
    }
    QCoro::Task<HTTPDownload> download(HTTPRequest request, DownloadProgressHandler progress,
                                       std::stop_token token) override
    {
        failNow();
        return m_inner->download(std::move(request), std::move(progress), std::move(token));
    }
    QCoro::Task<HTTPAnswer> upload(HTTPRequest request, UploadBody body, UploadProgressHandler progress,
                                   std::stop_token token) override
    {
        failNow();
        if (beforeUpload)
            beforeUpload();
        return m_inner->upload(std::move(request), std::move(body), std::move(progress), std::move(token));
    }
    // With no failures left to script (and nothing to run before each upload), the whole chain goes
    // to the real transport, which runs it on its own; else each step comes through upload().
    QCoro::Task<HTTPAnswer> uploadChain(UploadStep first, UploadFollower next, UploadProgressHandler progress,
                                        std::stop_token token) override
    {
        if (!failures.isEmpty() || beforeUpload)
            return HTTPTransport::uploadChain(std::move(first), std::move(next), std::move(progress), std::move(token));
        ++calls;
        return m_inner->uploadChain(std::move(first), std::move(next), std::move(progress), std::move(token));
    }

private:
    void failNow()
    {
        ++calls;
        if (!failures.isEmpty()) {
            if (const auto failure = failures.takeFirst())
                throw *failure;
        }
    }

    std::shared_ptr<HTTPTransport> m_inner;
};

} // namespace Pondwick::Test
