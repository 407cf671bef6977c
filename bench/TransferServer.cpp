#include "TransferServer.h"

#include "TestCertificate.h"

#include <nghttp2/nghttp2.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Pondwick::Bench {

namespace {

// Length after which a download's bytes start over. It is no multiple of 251, so the sequence
// jumps at each wrap; pattern(), Exchange::read and patternByte must all reduce a position by this
// size first.
constexpr std::int64_t patternSize = 1024 * 1024;
constexpr std::int64_t bodyWindow = 16 * 1024 * 1024;
// The child's pid as the parent sees it, 0 while there is none to stop.
pid_t serverProcess = 0;

const std::vector<char> &pattern()
{
    // Built once, on the first call; later calls from connection threads just read it.
    static const std::vector<char> bytes = [] {
        std::vector<char> data(patternSize);
        // Byte 0 is 0, byte 1 is 31, byte 8 is 248 and byte 9 is 279 - 251 = 28. Keep the formula
        // equal to patternByte's, by which a receiver can tell what belongs at a position.
        for (std::int64_t i = 0; i < patternSize; ++i)
            data[i] = static_cast<char>(i * 31 % 251);
        return data;
    }();
    return bytes;
}

// Used in the parent and in the forked child. _Exit skips exit handlers and stdio flushing, so a
// failing child doesn't print output a second time that the parent had buffered at the fork.
[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "transfer server: %s\n", what);
    ERR_print_errors_fp(stderr);
    std::_Exit(1);
}

// What one request asks for, and the answer it gets.
struct Exchange {
    // Filled in by the protocol code before answer(). The path keeps its query, and host includes
    // the port.
    std::string method, path, contentRange, host;
    std::int64_t received = 0;

    // Stays 404 for an unknown route, and for the upload route with a method other than POST or
    // PUT.
    int status = 404;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;           // a small answer
    std::int64_t patterned = 0; // or this many bytes of the pattern
    std::int64_t sent = 0;

    // Call it once, after the request is complete: it appends to headers, so a second call would
    // repeat them.
    void answer()
    {
        const auto query = path.find('?');
        const std::string route = path.substr(0, query);
        const std::string files = "/drive/v3/files/";
        if (method == "GET" && route.rfind(files, 0) == 0) {
            status = 200;
            // The file's id is its size: "/drive/v3/files/1048576?alt=media" is cut at the "?" and
            // answers with 1048576 bytes. An id that doesn't start with a number counts as 0 and
            // gives an empty answer.
            patterned = std::atoll(route.c_str() + files.size());
            headers.push_back({"content-type", "application/octet-stream"});
            headers.push_back({"content-length", std::to_string(patterned)});
            return;
        }
        if (route != "/upload/drive/v3/files") {
            body = "not found";
        } else if (method == "POST") {
            status = 200;
            // The session's address is the request's own path with one more parameter, so the path
            // must already have a query. The PUT that follows comes back to the same route, since
            // the query is cut off before comparing.
            headers.push_back({"location", "https://" + host + path + "&upload_id=1"});
        } else if (method == "PUT") {
            long long first = 0, last = 0, total = 0;
            // Judged from this header alone, with no tally of earlier chunks. "bytes
            // 0-1048575/4194304" gives 1048576 < 4194304, so 308 asks for more; "bytes
            // 3145728-4194303/4194304" reaches the total and gets 200. A missing header, or one of
            // another form, also counts as the end of the upload.
            if (std::sscanf(contentRange.c_str(), "bytes %lld-%lld/%lld", &first, &last, &total) == 3 &&
                last + 1 < total) {
                status = 308;
                headers.push_back({"range", "bytes=0-" + std::to_string(last)});
            } else {
                status = 200;
                body =
                    R"({"id":"uploaded","name":"upload.bin","webViewLink":"https://drive.google.com/file/d/uploaded"})";
                headers.push_back({"content-type", "application/json; charset=UTF-8"});
            }
        }
        // Sent for an empty body too: the HTTP/1.1 connection stays open, so a client without a
        // length would wait for more.
        if (patterned == 0)
            headers.push_back({"content-length", std::to_string(body.size())});
    }

    // Copies the next answer bytes into buffer; returns how many.
    std::size_t read(std::uint8_t *buffer, std::size_t length)
    {
        const std::int64_t total = patterned > 0 ? patterned : std::int64_t(body.size());
        // Never past the answer's end, so the last call may return less than length, and 0 once
        // all is sent.
        std::size_t n = std::size_t(std::min<std::int64_t>(std::int64_t(length), total - sent));
        if (patterned > 0) {
            const auto &bytes = pattern();
            std::size_t done = 0;
            // Copies in pieces that stop where the pattern wraps. With sent at 1048000 and n of
            // 262144, the first piece is 576 bytes up to the wrap, the second 261568 bytes from
            // the start.
            while (done < n) {
                const std::int64_t at = (sent + std::int64_t(done)) % patternSize;
                const std::size_t piece = std::size_t(std::min<std::int64_t>(std::int64_t(n - done), patternSize - at));
                std::memcpy(buffer + done, bytes.data() + at, piece);
                done += piece;
            }
        } else {
            std::memcpy(buffer, body.data() + sent, n);
        }
        sent += std::int64_t(n);
        return n;
    }
    // True at once for an empty body.
    bool done() const { return sent >= (patterned > 0 ? patterned : std::int64_t(body.size())); }
};

// Sends the whole block or returns false, after which the connection is given up. The cap of 1 MiB
// a call keeps the size within SSL_write's int.
bool writeAll(SSL *ssl, const void *data, std::size_t size)
{
    const char *bytes = static_cast<const char *>(data);
    while (size > 0) {
        const int n = SSL_write(ssl, bytes, int(std::min<std::size_t>(size, 1 << 20)));
        if (n <= 0)
            return false;
        bytes += n;
        size -= std::size_t(n);
    }
    return true;
}

// Serves requests one after another until the client closes or a read or write fails. Bytes read
// beyond one request stay in buffer as the start of the next.
void serveHTTP1(SSL *ssl, const std::string &host)
{
    std::string buffer;
    std::vector<char> chunk(256 * 1024);
    for (;;) {
        std::size_t end;
        while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
            const int n = SSL_read(ssl, chunk.data(), int(chunk.size()));
            if (n <= 0)
                return;
            buffer.append(chunk.data(), std::size_t(n));
        }
        Exchange exchange;
        exchange.host = host;
        std::int64_t length = 0;
        std::size_t lineStart = 0;
        // The last header line ends at `end` itself, so the next lineStart is end + 2 and the loop
        // stops before the blank line.
        for (std::size_t lineEnd; lineStart < end; lineStart = lineEnd + 2) {
            lineEnd = buffer.find("\r\n", lineStart);
            const std::string line = buffer.substr(lineStart, lineEnd - lineStart);
            if (lineStart == 0) {
                const auto space = line.find(' ');
                exchange.method = line.substr(0, space);
                // The text between the first and last space: in "GET /a?b HTTP/1.1" these are at 3
                // and 8, which leaves 8 - 3 - 1 = 4 characters, "/a?b".
                exchange.path = line.substr(space + 1, line.rfind(' ') - space - 1);
                continue;
            }
            const auto colon = line.find(':');
            std::string name = line.substr(0, colon);
            // Header names may come in any case in HTTP/1.1.
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            const std::string value = line.substr(line.find_first_not_of(' ', colon + 1));
            if (name == "content-length")
                length = std::atoll(value.c_str());
            else if (name == "content-range")
                exchange.contentRange = value;
        }
        buffer.erase(0, end + 4);
        // The body is counted and dropped.
        const std::int64_t buffered = std::min<std::int64_t>(length, std::int64_t(buffer.size()));
        buffer.erase(0, std::size_t(buffered));
        for (std::int64_t left = length - buffered; left > 0;) {
            // Asks for no more than the body still lacks, so that the next request's head isn't
            // swallowed. With a length of 1000 and 300 bytes already buffered, 700 are left to
            // read here.
            const int n = SSL_read(ssl, chunk.data(), int(std::min<std::int64_t>(left, std::int64_t(chunk.size()))));
            if (n <= 0)
                return;
            left -= n;
        }
        exchange.received = length;
        exchange.answer();
        std::string head = "HTTP/1.1 " + std::to_string(exchange.status) + " Status\r\n";
        for (const auto &[name, value] : exchange.headers)
            head += name + ": " + value + "\r\n";
        head += "\r\n";
        if (!writeAll(ssl, head.data(), head.size()))
            return;
        while (!exchange.done()) {
            const std::size_t n = exchange.read(reinterpret_cast<std::uint8_t *>(chunk.data()), chunk.size());
            if (!writeAll(ssl, chunk.data(), n))
                return;
        }
    }
}

struct Http2Connection {
    SSL *ssl;
    std::string host;
    nghttp2_session *session = nullptr;
    // Owns the exchanges by stream id. An answer under way holds a bare pointer to its exchange,
    // so an entry must stay until nghttp2 closes the stream.
    std::map<std::int32_t, std::unique_ptr<Exchange>> streams;

    // nghttp2 takes plain function pointers, so the callbacks capture nothing and find the
    // connection through the user data given to nghttp2_session_server_new. They run inside this
    // thread's calls to nghttp2, which is why streams needs no lock.
    static Http2Connection &of(void *data) { return *static_cast<Http2Connection *>(data); }

    Exchange *stream(std::int32_t id)
    {
        const auto it = streams.find(id);
        return it == streams.end() ? nullptr : it->second.get();
    }

    void respond(std::int32_t id)
    {
        Exchange *exchange = stream(id);
        if (!exchange)
            return;
        exchange->answer();
        const std::string status = std::to_string(exchange->status);
        std::vector<nghttp2_nv> fields;
        auto add = [&fields](const std::string &name, const std::string &value) {
            // Holds pointers, not copies, until nghttp2_submit_response copies the text, so each
            // string passed to add must outlive that call; a temporary would not.
            fields.push_back({(std::uint8_t *)name.data(), (std::uint8_t *)value.data(), name.size(), value.size(),
                              NGHTTP2_NV_FLAG_NONE});
        };
        static const std::string statusName = ":status";
        // Goes first because HTTP/2 requires pseudo-headers ahead of the ordinary ones.
        add(statusName, status);
        for (const auto &[name, value] : exchange->headers)
            add(name, value);
        nghttp2_data_provider provider{};
        provider.source.ptr = exchange;
        provider.read_callback = [](nghttp2_session *, std::int32_t, std::uint8_t *buffer, std::size_t length,
                                    std::uint32_t *flags, nghttp2_data_source *source, void *) -> ssize_t {
            auto *exchange = static_cast<Exchange *>(source->ptr);
            const std::size_t n = exchange->read(buffer, length);
            // Set along with the last bytes, which ends the stream; an empty body returns 0 with
            // the flag on its first call.
            if (exchange->done())
                *flags |= NGHTTP2_DATA_FLAG_EOF;
            return ssize_t(n);
        };
        // Just queues the answer; the sending loop in serve() pulls its data as the client's
        // flow-control windows allow.
        nghttp2_submit_response(session, id, fields.data(), fields.size(), &provider);
    }

    void serve()
    {
        nghttp2_session_callbacks *callbacks;
        nghttp2_session_callbacks_new(&callbacks);
        nghttp2_session_callbacks_set_on_begin_headers_callback(
            callbacks, [](nghttp2_session *, const nghttp2_frame *frame, void *data) {
                // Trailers have another category, so they don't replace the exchange of a request
                // under way.
                if (frame->hd.type == NGHTTP2_HEADERS && frame->headers.cat == NGHTTP2_HCAT_REQUEST) {
                    auto &connection = of(data);
                    auto exchange = std::make_unique<Exchange>();
                    exchange->host = connection.host;
                    connection.streams[frame->hd.stream_id] = std::move(exchange);
                }
                return 0;
            });
        nghttp2_session_callbacks_set_on_header_callback(
            callbacks,
            [](nghttp2_session *, const nghttp2_frame *frame, const std::uint8_t *name, std::size_t nameLength,
               const std::uint8_t *value, std::size_t valueLength, std::uint8_t, void *data) {
                Exchange *exchange = of(data).stream(frame->hd.stream_id);
                if (!exchange)
                    return 0;
                const std::string key(reinterpret_cast<const char *>(name), nameLength);
                const std::string text(reinterpret_cast<const char *>(value), valueLength);
                if (key == ":method")
                    exchange->method = text;
                else if (key == ":path")
                    exchange->path = text;
                else if (key == "content-range")
                    exchange->contentRange = text;
                return 0;
            });
        nghttp2_session_callbacks_set_on_data_chunk_recv_callback(
            callbacks,
            [](nghttp2_session *, std::uint8_t, std::int32_t id, const std::uint8_t *, std::size_t length, void *data) {
                if (Exchange *exchange = of(data).stream(id))
                    exchange->received += std::int64_t(length);
                return 0;
            });
        nghttp2_session_callbacks_set_on_frame_recv_callback(
            callbacks, [](nghttp2_session *, const nghttp2_frame *frame, void *data) {
                // A request without a body ends on its HEADERS frame, one with a body normally on
                // its last DATA frame. A stream ends once, so it is answered once.
                const bool ends = frame->hd.flags & NGHTTP2_FLAG_END_STREAM;
                if (ends && (frame->hd.type == NGHTTP2_HEADERS || frame->hd.type == NGHTTP2_DATA))
                    of(data).respond(frame->hd.stream_id);
                return 0;
            });
        nghttp2_session_callbacks_set_on_stream_close_callback(
            callbacks, [](nghttp2_session *, std::int32_t id, std::uint32_t, void *data) {
                of(data).streams.erase(id);
                return 0;
            });
        nghttp2_session_server_new(&session, callbacks, this);
        nghttp2_session_callbacks_del(callbacks);

        const nghttp2_settings_entry settings[] = {{NGHTTP2_SETTINGS_MAX_CONCURRENT_STREAMS, 100},
                                                   {NGHTTP2_SETTINGS_INITIAL_WINDOW_SIZE, bodyWindow}};
        nghttp2_submit_settings(session, NGHTTP2_FLAG_NONE, settings, 2);
        // Stream 0 means the whole connection. The setting above covers single streams only;
        // without this call, uploads together would be held to the protocol's default of 65535
        // bytes in flight.
        nghttp2_session_set_local_window_size(session, NGHTTP2_FLAG_NONE, 0, 4 * bodyWindow);

        std::vector<std::uint8_t> input(256 * 1024);
        std::string output;
        for (;;) {
            // Everything queued, the settings first, must go out before the blocking read below;
            // otherwise the client could wait for bytes held here while this side waits for the
            // client.
            for (;;) {
                const std::uint8_t *data = nullptr;
                const ssize_t n = nghttp2_session_mem_send(session, &data);
                if (n < 0)
                    goto done;
                if (n == 0)
                    break;
                // nghttp2's bytes last only until its next call, so they are gathered here.
                // Writing at 256 KiB joins small frames into larger writes and keeps a long
                // download from piling up in memory.
                output.append(reinterpret_cast<const char *>(data), std::size_t(n));
                if (output.size() >= 256 * 1024) {
                    if (!writeAll(ssl, output.data(), output.size()))
                        goto done;
                    output.clear();
                }
            }
            if (!output.empty()) {
                if (!writeAll(ssl, output.data(), output.size()))
                    goto done;
                output.clear();
            }
            if (!nghttp2_session_want_read(session) && !nghttp2_session_want_write(session))
                break;
            const int n = SSL_read(ssl, input.data(), int(input.size()));
            if (n <= 0 || nghttp2_session_mem_recv(session, input.data(), std::size_t(n)) < 0)
                break;
        }
    done:
        nghttp2_session_del(session);
    }
};

int selectProtocol(SSL *, const unsigned char **out, unsigned char *outLength, const unsigned char *in,
                   unsigned int inLength, void *arg)
{
    const bool allowsHttp2 = arg != nullptr;
    const unsigned char *chosen = nullptr;
    // The client's list is names each preceded by a length byte: for h2 then http/1.1, i goes 0,
    // 3, 12 and stops at inLength 12. Where h2 is allowed it wins wherever it stands in the list.
    for (unsigned int i = 0; i < inLength; i += 1 + in[i]) {
        const std::string name(reinterpret_cast<const char *>(in + i + 1), in[i]);
        if ((name == "h2" && allowsHttp2) || (name == "http/1.1" && !chosen))
            chosen = in + i;
        if (name == "h2" && allowsHttp2)
            break;
    }
    // The handshake goes on without an agreed protocol, and acceptLoop then speaks HTTP/1.1.
    if (!chosen)
        return SSL_TLSEXT_ERR_NOACK;
    *out = chosen + 1;
    *outLength = chosen[0];
    return SSL_TLSEXT_ERR_OK;
}

SSL_CTX *makeContext(bool allowsHttp2)
{
    SSL_CTX *context = SSL_CTX_new(TLS_server_method());
    BIO *certificate = BIO_new_mem_buf(Test::testCertificatePem, -1);
    BIO *key = BIO_new_mem_buf(Test::testPrivateKeyPem, -1);
    X509 *x509 = PEM_read_bio_X509(certificate, nullptr, nullptr, nullptr);
    EVP_PKEY *pkey = PEM_read_bio_PrivateKey(key, nullptr, nullptr, nullptr);
    if (!x509 || !pkey || SSL_CTX_use_certificate(context, x509) != 1 || SSL_CTX_use_PrivateKey(context, pkey) != 1)
        fail("cannot load the test certificate");
    BIO_free(certificate);
    BIO_free(key);
    // Lets SSL_read go on past TLS records that carry no application data, so the callers can take
    // a result of 0 or less as the end of the connection.
    SSL_CTX_set_mode(context, SSL_MODE_AUTO_RETRY);
    // The last argument serves as a yes or no: selectProtocol only tests it for null.
    SSL_CTX_set_alpn_select_cb(context, selectProtocol, allowsHttp2 ? context : nullptr);
    return context;
}

int listenOn(std::uint16_t &port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // Port 0 in the address lets the system pick a free one, and getsockname reads it back. From
    // listen on, clients can connect and queue, even before accept runs.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), size) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        fail("cannot listen on 127.0.0.1");
    port = ntohs(address.sin_port);
    return fd;
}

void acceptLoop(int listener, SSL_CTX *context, std::uint16_t port)
{
    const std::string host = "127.0.0.1:" + std::to_string(port);
    for (;;) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::thread([fd, context, host] {
            // Sends small writes at once; an answer's head would otherwise be able to wait on the
            // client's acknowledgements.
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            SSL *ssl = SSL_new(context);
            SSL_set_fd(ssl, fd);
            if (SSL_accept(ssl) == 1) {
                const unsigned char *protocol = nullptr;
                unsigned int length = 0;
                SSL_get0_alpn_selected(ssl, &protocol, &length);
                if (length == 2 && std::memcmp(protocol, "h2", 2) == 0)
                    Http2Connection{ssl, host, nullptr, {}}.serve();
                else
                    serveHTTP1(ssl, host);
                SSL_shutdown(ssl);
            }
            SSL_free(ssl);
            ::close(fd);
        }).detach();
    }
}

} // namespace

// The byte a download holds at a position from 0 up, without building the table. Position 1048576
// wraps to 0 and gives 0; without the first remainder it would give 101.
char patternByte(std::int64_t position)
{
    return static_cast<char>(position % patternSize * 31 % 251);
}

// Listens before forking, so the parent knows both ports and clients may connect as soon as this
// returns. The parent then closes its copies of the listeners, leaving the child's as the ones
// that keep the ports open.
TransferServerPorts startTransferServer()
{
    TransferServerPorts ports;
    const int http1 = listenOn(ports.http1);
    const int http2 = listenOn(ports.http2);
    serverProcess = ::fork();
    if (serverProcess < 0)
        fail("cannot fork");
    // The child gets SIGTERM when the thread that forked it ends, so call this from a thread that
    // outlives the server's use. With SIGPIPE ignored, writing to a closed connection fails in
    // writeAll instead of ending the process.
    if (serverProcess == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::prctl(PR_SET_NAME, "transfer-server");
        ::signal(SIGPIPE, SIG_IGN);
        // Built ahead so that the first download doesn't spend its time on it.
        pattern();
        SSL_CTX *plain = makeContext(false);
        SSL_CTX *both = makeContext(true);
        std::thread([=] { acceptLoop(http1, plain, ports.http1); }).detach();
        // Never returns, which keeps the child from running on into the caller's code.
        acceptLoop(http2, both, ports.http2);
    }
    ::close(http1);
    ::close(http2);
    return ports;
}

void stopTransferServer()
{
    // Makes a stop without a start, or a second stop, do nothing. It also matters for kill, which
    // takes 0 as the caller's whole process group.
    if (serverProcess <= 0)
        return;
    ::kill(serverProcess, SIGTERM);
    ::waitpid(serverProcess, nullptr, 0);
    serverProcess = 0;
}

} // namespace Pondwick::Bench
