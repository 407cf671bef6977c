#pragma once

#include "Drive/HTTPTransport.h"
#include "Drive/TransportError.h"

#include <QList>

#include <functional>

#include <memory>
#include <optional>

namespace Pondwick::Test {

// Passes every request to a real transport, except that the next calls take their failures from
// a script first: an error thrown in place of sending, or none to send. Counts every call, and
// runs beforeUpload (if set) as each upload is passed on.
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
