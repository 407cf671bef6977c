#pragma once

#include "Async/SharedResult.h"
#include "Drive/DriveServices.h"

#include <QStringList>

#include <exception>

namespace Pondwick::Test {

// A token source for tests: hands out "token-1", and after each invalidation the next number.
// Counts what it is asked; can fail, or hold every request until released.
class FakeTokens : public AccessTokenProviding {
public:
    int requested = 0;
    int invalidated = 0;
    int generation = 1;
    QStringList handedOut;
    std::exception_ptr failure; // thrown by accessToken() while set
    bool held = false;          // accessToken() waits for release() while set

    static QString tokenFor(int generation) { return QStringLiteral("token-%1").arg(generation); }
    QString current() const { return tokenFor(generation); }

    QCoro::Task<QString> accessToken(std::stop_token token) override
    {
        ++requested;
        if (held) {
            SharedResult<void> gate = m_gate;
            co_await gate.wait(token);
        }
        if (failure)
            std::rethrow_exception(failure);
        handedOut.append(current());
        co_return current();
    }

    void invalidateAccessToken() override
    {
        ++invalidated;
        ++generation;
    }

    void release()
    {
        held = false;
        m_gate.resolve();
        m_gate = {};
    }

private:
    SharedResult<void> m_gate;
};

} // namespace Pondwick::Test
