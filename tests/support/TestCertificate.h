#pragma once

namespace Pondwick::Test {

// The test servers' certificate for 127.0.0.1 and localhost, and its key, in PEM.
extern const char testCertificatePem[];
extern const char testPrivateKeyPem[];

} // namespace Pondwick::Test
