#pragma once

#include "Drive/CurlHTTPTransport.h"
#include "Drive/GoogleDriveClient.h"
#include "FakeDrive.h"
#include "FakeGoogleServer.h"
#include "FakeTokens.h"
#include "FaultyTransport.h"
#include "RecordedSleep.h"

#include <QTemporaryDir>

#include <memory>

namespace Pondwick::Test {

// A fake Drive on 127.0.0.1 reached through the real transport (which fails on cue), a fake token
// source, and a retry policy whose waits are recorded. Members end in reverse order: the transport
// before the fake Drive and its server.
struct DriveFixture {
    explicit DriveFixture(FakeGoogleServer::Scheme scheme = FakeGoogleServer::Scheme::http)
        : downloads(std::make_unique<QTemporaryDir>()), server(std::make_unique<FakeGoogleServer>(scheme)),
          drive(std::make_unique<FakeDrive>(*server)),
          transport(std::make_shared<FaultyTransport>(std::make_shared<CurlHTTPTransport>(downloads->path())))
    {
    }

    GoogleDriveClient client(qint64 uploadChunkSize = 4, int attempts = 3) const
    {
        return GoogleDriveClient(transport, tokens, drive->baseURL(), drive->uploadBaseURL(), uploadChunkSize,
                                 RecordedSleep::policy(sleep, attempts));
    }

    std::unique_ptr<QTemporaryDir> downloads; // where the transport puts temporary files
    std::unique_ptr<FakeGoogleServer> server;
    std::unique_ptr<FakeDrive> drive;
    std::shared_ptr<FaultyTransport> transport;
    std::shared_ptr<FakeTokens> tokens = std::make_shared<FakeTokens>();
    std::shared_ptr<RecordedSleep> sleep = std::make_shared<RecordedSleep>();
};

} // namespace Pondwick::Test
