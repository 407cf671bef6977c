#pragma once

#include <cstdint>

namespace Pondwick::Bench {

// A small, fast HTTPS server on 127.0.0.1 that speaks Drive's media download and resumable upload,
// over HTTP/1.1 and HTTP/2 (chosen by ALPN), one thread per connection. It sends a fixed pattern
// and counts what it receives, so it keeps nothing and is never the slower side of a transfer.
//
//   GET  /drive/v3/files/<bytes>?alt=media    200 with <bytes> bytes of the pattern
//   POST /upload/drive/v3/files?...            200 with Location: the same path with &upload_id=1
//   PUT  /upload/drive/v3/files?...upload_id   308 with Range: bytes=0-<last> until the last byte of
//                                              its Content-Range, then 200 with the file's JSON
//
// It runs in a process of its own, so that the client's CPU time and memory are its own.
struct TransferServerPorts {
    std::uint16_t http1 = 0; // offers http/1.1 only
    std::uint16_t http2 = 0; // prefers h2
};

// Forks the server process; call before any thread starts. The server ends when stopTransferServer
// is called or the parent process ends.
TransferServerPorts startTransferServer();
void stopTransferServer();

// The byte at a position of every download's pattern.
char patternByte(std::int64_t position);

} // namespace Pondwick::Bench
