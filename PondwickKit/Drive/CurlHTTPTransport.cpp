#include "CurlHTTPTransport.h"

#include "Async/SharedResult.h"
#include "CurlLibrary.h"
#include "FileError.h"
#include "LocalFiles.h"
#include "TemporaryDownloads.h"
#include "TransportError.h"

#include <QDir>
#include <QObject>
#include <QStandardPaths>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Pondwick {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto progressInterval = std::chrono::milliseconds(100);
// The longest the worker sleeps without looking at its transfers' idle time-outs.
constexpr auto longestSleep = std::chrono::milliseconds(1000);
// How long a socket that curl wants to write to but did not may wait for its peer alone.
constexpr auto stalledRecheck = std::chrono::milliseconds(10);
// Bytes handed over per call: fewer calls and system calls per byte.
constexpr long receiveBufferSize = 512 * 1024;
constexpr long sendBufferSize = 512 * 1024;
constexpr qint64 fileBufferSize = 512 * 1024;

std::mutex trustMutex;
QByteArray trustedPem; // empty: the system's certificates

// At most one report per interval; the first one always.
class ProgressThrottle {
public:
    bool allows(bool always = false)
    {
        const auto now = Clock::now();
        if (!always && m_last && now - *m_last < progressInterval)
            return false;
        m_last = now;
        return true;
    }

private:
    std::optional<Clock::time_point> m_last;
};

enum class BodyKind { memory, file };

// A peer's HTTP/2 window update often comes within tens of microseconds of the window shutting:
// sooner than a sleeping thread is woken and running again. The wait for it polls without sleeping
// for a short while, but only while that pays: a spin that the peer did not answer in time, or
// during which the thread lost its core to another, makes the next spins sit out more and more
// stalls, so a busy machine or a slow peer is left to sleeping waits.
class WindowWait {
public:
    // Ready descriptors as poll() counts them, or 0 when the spin gave up; never longer than `within`.
    int spin(std::vector<pollfd> &polled, Clock::duration within)
    {
        if (m_skip > 0) {
            --m_skip;
            return 0;
        }
        const auto start = Clock::now();
        auto last = start;
        for (int turn = 0; turn < maxTurns; ++turn) {
            const int ready = ::poll(polled.data(), polled.size(), 0);
            if (ready != 0) {
                m_backoff /= 2;
                return ready;
            }
            const auto now = Clock::now();
            if (now - last > preemptedGap || now - start > std::min<Clock::duration>(longestSpin, within))
                break;
            last = now;
        }
        m_backoff = std::clamp(m_backoff * 2, 1, maxSkip);
        m_skip = m_backoff;
        return 0;
    }

    // The peer's window updates have been slow of late (or the machine busy).
    bool backingOff() const { return m_skip > 0; }

private:
    static constexpr auto longestSpin = std::chrono::microseconds(200);
    // A gap this long between two looks means another thread had the core.
    static constexpr auto preemptedGap = std::chrono::microseconds(50);
    static constexpr int maxTurns = 10000;
    static constexpr int maxSkip = 1024;
    int m_backoff = 0;
    int m_skip = 0;
};

} // namespace

// One exchange. The main thread fills it in and hands it to the worker, which alone touches the
// curl handle and the received bytes until it posts the end; the fields under "main thread" are
// only ever used there.
struct Transfer : std::enable_shared_from_this<Transfer> {
    ~Transfer()
    {
        if (easy)
            curl->easy_cleanup(easy);
        if (headerList)
            curl->slist_free_all(headerList);
    }

    // Fixed before the worker sees it.
    HTTPRequest request; // its body is the transfer's
    bool decodes = true;
    UploadBody body;
    BodyKind bodyKind = BodyKind::memory;
    LocalFiles::Descriptor file;
    QString filePath;
    bool reportsDownload = false;
    bool reportsUpload = false;
    CurlHTTPTransport::Engine *engine = nullptr;
    // Main thread, then worker thread: the rest of an upload chain, and what the current step is.
    UploadFollower follower;
    qint64 progressFrom = 0;
    QUrl url;

    // Worker thread, then read by the main thread once the end is posted.
    qint64 bodyOffset = 0;
    // Worker thread, where the handle is made (only ever read elsewhere once the end is posted).
    const CurlLibrary *curl = nullptr;
    CURL *easy = nullptr;
    curl_slist *headerList = nullptr;
    std::chrono::milliseconds timeout{0};
    Clock::time_point lastActivity;
    QByteArray received;
    QByteArray pending; // for the file, not yet written
    qint64 receivedCount = 0;
    std::optional<std::optional<qint64>> expected;
    HTTPHeaders headers;
    ProgressThrottle throttle;
    qint64 reportedUpload = 0;
    std::exception_ptr sinkError;
    bool timedOut = false;
    CURLcode result = CURLE_OK;
    int status = 0;
    long osError = 0;
    char errorText[CURL_ERROR_SIZE] = {};

    // Any thread.
    std::atomic<bool> cancelled{false};

    // Main thread.
    SharedResult<void> finished;
    DownloadProgressHandler downloadProgress;
    UploadProgressHandler uploadProgress;
    std::stop_token token;
    bool ended = false; // the worker is done with it
    bool left = false;  // the exchange no longer waits for it

    void touch() { lastActivity = Clock::now(); }

    // Body bytes for the file, gathered into large writes (HTTP/2 hands them over a frame at a time).
    void writeToFile(const char *bytes, qint64 length)
    {
        if (pending.size() + length > fileBufferSize)
            flushFile();
        if (length >= fileBufferSize) {
            writeAll(bytes, length);
            return;
        }
        if (pending.capacity() < fileBufferSize)
            pending.reserve(fileBufferSize);
        pending.append(bytes, qsizetype(length));
    }

    void flushFile()
    {
        writeAll(pending.constData(), pending.size());
        pending.clear();
    }

    void writeAll(const char *bytes, qint64 left)
    {
        while (left > 0) {
            const ssize_t count = ::write(file.get(), bytes, static_cast<size_t>(left));
            if (count < 0) {
                if (errno == EINTR)
                    continue;
                throw FileError::fromErrno(errno, filePath);
            }
            bytes += count;
            left -= count;
        }
    }
    bool wanted() const { return !left && !finished.isSettled() && !token.stop_requested(); }
};

namespace {
void prepare(Transfer &transfer, const HTTPRequest &request, bool decodes);
} // namespace

// The worker thread and its curl multi handle; what it posts reaches the main thread through the
// mailbox, which outlives the thread. The thread starts with the first exchange and loads libcurl
// there, off the main thread and after the program's start.
class CurlHTTPTransport::Engine {
public:
    explicit Engine(QByteArray library) : m_library(std::move(library))
    {
        m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (m_wake < 0)
            qFatal("the transfer thread cannot be woken");
    }

    ~Engine()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        wake();
        if (m_thread.joinable())
            m_thread.join();
        if (m_multi)
            m_curl->multi_cleanup(m_multi);
        ::close(m_wake);
        for (const auto &transfer : std::exchange(m_pending, {})) {
            transfer->ended = true;
            transfer->finished.reject(std::make_exception_ptr(TransportError(TransportError::Code::cancelled)));
        }
    }

    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    // Main thread.
    void start(const std::shared_ptr<Transfer> &transfer)
    {
        transfer->engine = this;
        m_pending.push_back(transfer);
        {
            std::lock_guard lock(m_mutex);
            m_starting.push_back(transfer);
        }
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
        wake();
    }

    // Any thread: stops the transfer at its next turn; its connection is closed.
    void cancel(const std::shared_ptr<Transfer> &transfer)
    {
        if (transfer->cancelled.exchange(true))
            return;
        {
            std::lock_guard lock(m_mutex);
            m_cancelling.push_back(transfer);
        }
        wake();
    }

    // Main thread: the exchange is over, one way or the other.
    void leave(const std::shared_ptr<Transfer> &transfer)
    {
        transfer->left = true;
        transfer->downloadProgress = {};
        transfer->uploadProgress = {};
        std::erase(m_pending, transfer);
        if (!transfer->ended)
            cancel(transfer);
    }

    // Worker thread.
    template<typename Fn> void post(Fn fn)
    {
        QMetaObject::invokeMethod(&m_mailbox, std::move(fn), Qt::QueuedConnection);
    }

    void reportUpload(const std::shared_ptr<Transfer> &transfer, qint64 sent, bool always)
    {
        if (sent <= transfer->reportedUpload || !transfer->throttle.allows(always))
            return;
        transfer->reportedUpload = sent;
        postUpload(transfer, transfer->progressFrom + sent);
    }

    void postUpload(const std::shared_ptr<Transfer> &transfer, qint64 progress)
    {
        post([transfer, progress] {
            if (!transfer->wanted() || !transfer->uploadProgress)
                return;
            try {
                transfer->uploadProgress(progress);
            } catch (...) {
                transfer->finished.reject(std::current_exception());
            }
        });
    }

private:
    void wake()
    {
        const std::uint64_t one = 1;
        while (::write(m_wake, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }

    // Worker thread: the main thread's wake-ups so far, taken.
    void takeWake()
    {
        std::uint64_t count = 0;
        while (::read(m_wake, &count, sizeof count) < 0 && errno == EINTR) {
        }
    }

    static bool cork(int socket, bool on)
    {
        const int value = on ? 1 : 0;
        return ::setsockopt(socket, IPPROTO_TCP, TCP_CORK, &value, sizeof value) == 0;
    }

    // What curl waits for on each of its sockets.
    static int onSocket(CURL *, curl_socket_t socket, int what, void *user, void *)
    {
        auto &sockets = static_cast<Engine *>(user)->m_sockets;
        if (what == CURL_POLL_REMOVE)
            sockets.erase(socket);
        else
            sockets[socket].what = what;
        return 0;
    }

    // Requests and bodies handed to the sockets so far, by the transfers still running.
    qint64 bytesSent() const
    {
        qint64 total = 0;
        for (const auto &[easy, transfer] : m_running) {
            curl_off_t body = 0;
            long request = 0;
            m_curl->easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &body);
            m_curl->easy_getinfo(easy, CURLINFO_REQUEST_SIZE, &request);
            total += body + request;
        }
        return total;
    }

    void run()
    {
        pthread_setname_np(pthread_self(), "pondwick-http");
        QString failure;
        m_curl = CurlLibrary::open(m_library, &failure);
        if (m_curl) {
            m_multi = m_curl->multi_init();
            if (!m_multi)
                failure = QStringLiteral("libcurl could not start");
        }
        if (!m_multi) {
            refuseAll(failure);
            return;
        }
        m_curl->multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, onSocket);
        m_curl->multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
        std::vector<std::shared_ptr<Transfer>> starting, cancelling;
        std::vector<pollfd> polled;
        int active = 0;
        for (;;) {
            {
                std::lock_guard lock(m_mutex);
                if (m_stopping)
                    break;
                std::swap(starting, m_starting);
                std::swap(cancelling, m_cancelling);
            }
            for (const auto &transfer : starting) {
                if (!transfer->cancelled)
                    launch(transfer);
            }
            for (const auto &transfer : cancelling)
                drop(transfer);
            starting.clear();
            cancelling.clear();

            // What is due now runs now; an upload's next part that an ended one starts is due at once.
            long curlTimeout = -1;
            for (int turn = 0; turn < 4; ++turn) {
                m_curl->multi_timeout(m_multi, &curlTimeout);
                if (curlTimeout != 0)
                    break;
                m_curl->multi_socket_action(m_multi, CURL_SOCKET_TIMEOUT, 0, &active);
                finishDone();
            }

            // The idle time-outs: one deadline per transfer, moved on by every byte.
            const auto now = Clock::now();
            auto sleep = Clock::duration(longestSleep);
            std::vector<std::shared_ptr<Transfer>> idle;
            for (const auto &[easy, transfer] : m_running) {
                const auto deadline = transfer->lastActivity + transfer->timeout;
                if (deadline <= now)
                    idle.push_back(transfer);
                else
                    sleep = std::min(sleep, deadline - now);
            }
            for (const auto &transfer : idle) {
                transfer->timedOut = true;
                end(transfer, CURLE_OPERATION_TIMEDOUT);
            }
            if (curlTimeout >= 0)
                sleep = std::min<Clock::duration>(sleep, std::chrono::milliseconds(curlTimeout));

            polled.clear();
            polled.push_back({m_wake, POLLIN, 0});
            for (const auto &[socket, state] : m_sockets) {
                short events = 0;
                if (state.what & CURL_POLL_IN)
                    events |= POLLIN;
                // A socket that could take bytes and got none waits for the peer instead: under
                // HTTP/2 flow control curl asks to write while the window is shut, and only the
                // peer's window update (or its timer) moves it on.
                if ((state.what & CURL_POLL_OUT) && !state.stalled)
                    events |= POLLOUT;
                else if (state.what & CURL_POLL_OUT)
                    sleep = std::min<Clock::duration>(sleep, stalledRecheck);
                polled.push_back({socket, events, 0});
            }
            const bool stalled = std::any_of(m_sockets.begin(), m_sockets.end(), [](const auto &entry) {
                return entry.second.stalled && (entry.second.what & CURL_POLL_OUT);
            });
            int ready = stalled ? m_windowWait.spin(polled, sleep) : 0;
            if (ready == 0) {
                const auto ms = std::chrono::ceil<std::chrono::milliseconds>(sleep).count();
                ready = ::poll(polled.data(), polled.size(), static_cast<int>(std::max<qint64>(ms, 0)));
            }
            if (ready < 0 && errno != EINTR)
                qFatal("the transfer thread cannot wait for its sockets");
            if (polled[0].revents)
                takeWake();
            bool acted = false;
            for (std::size_t i = 1; ready > 0 && i < polled.size(); ++i) {
                const pollfd &entry = polled[i];
                int mask = 0;
                if (entry.revents & (POLLIN | POLLHUP))
                    mask |= CURL_CSELECT_IN;
                if (entry.revents & POLLOUT)
                    mask |= CURL_CSELECT_OUT;
                if (entry.revents & (POLLERR | POLLNVAL))
                    mask |= CURL_CSELECT_ERR;
                const auto it = m_sockets.find(entry.fd);
                if (it != m_sockets.end() && (entry.revents & POLLIN) && it->second.stalled) {
                    // What the peer sent may reopen the window; the socket could take bytes before.
                    it->second.stalled = false;
                    mask |= CURL_CSELECT_OUT;
                }
                if (!mask)
                    continue;
                const qint64 before = (mask & CURL_CSELECT_OUT) ? bytesSent() : 0;
                // While window updates come slowly, what curl writes in one turn leaves as one
                // segment, so the peer wakes once for it rather than once per frame; while they
                // come quickly, holding the first frame back would cost more than it saves.
                const bool corked = (mask & CURL_CSELECT_OUT) && m_windowWait.backingOff() && cork(entry.fd, true);
                m_curl->multi_socket_action(m_multi, entry.fd, mask, &active);
                if (corked)
                    cork(entry.fd, false);
                acted = true;
                if (mask & CURL_CSELECT_OUT) {
                    const auto after = m_sockets.find(entry.fd);
                    if (after != m_sockets.end())
                        after->second.stalled = (after->second.what & CURL_POLL_OUT) && bytesSent() == before;
                }
            }
            if (!acted && ready == 0) {
                // A stalled socket is looked at again now and then, in case its wait was not the peer's.
                for (auto &[socket, state] : m_sockets)
                    state.stalled = false;
                m_curl->multi_socket_action(m_multi, CURL_SOCKET_TIMEOUT, 0, &active);
            }
            finishDone();
        }
        for (const auto &[easy, transfer] : std::exchange(m_running, {})) {
            m_curl->multi_remove_handle(m_multi, easy);
            m_curl->easy_cleanup(std::exchange(transfer->easy, nullptr));
        }
    }

    // Without libcurl every exchange ends at once, with the reason, until the transport goes.
    void refuseAll(const QString &reason)
    {
        for (;;) {
            std::vector<std::shared_ptr<Transfer>> starting;
            {
                std::lock_guard lock(m_mutex);
                if (m_stopping)
                    return;
                std::swap(starting, m_starting);
                m_cancelling.clear();
            }
            for (const auto &transfer : starting) {
                transfer->sinkError = std::make_exception_ptr(TransportError(TransportError::Code::unknown, reason));
                finish(transfer);
            }
            pollfd wakeUp{m_wake, POLLIN, 0};
            if (::poll(&wakeUp, 1, -1) > 0)
                takeWake();
        }
    }

    void finishDone()
    {
        int queued = 0;
        while (CURLMsg *message = m_curl->multi_info_read(m_multi, &queued)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            const auto it = m_running.find(message->easy_handle);
            if (it != m_running.end())
                end(std::shared_ptr<Transfer>(it->second), message->data.result);
        }
    }

    // Makes the transfer's handle and puts it on the wire; a handle that cannot be made ends it.
    void launch(const std::shared_ptr<Transfer> &transfer)
    {
        transfer->curl = m_curl;
        try {
            prepare(*transfer, transfer->request, transfer->decodes);
        } catch (...) {
            transfer->sinkError = std::current_exception();
            finish(transfer);
            return;
        }
        begin(transfer);
    }

    void begin(const std::shared_ptr<Transfer> &transfer)
    {
        transfer->touch();
        m_running.emplace(transfer->easy, transfer);
        m_curl->multi_add_handle(m_multi, transfer->easy);
        // A new stream on a shared connection has a window of its own.
        for (auto &[socket, state] : m_sockets)
            state.stalled = false;
    }

    void drop(const std::shared_ptr<Transfer> &transfer)
    {
        if (m_running.erase(transfer->easy) == 0)
            return;
        m_curl->multi_remove_handle(m_multi, transfer->easy);
        m_curl->easy_cleanup(std::exchange(transfer->easy, nullptr));
    }

    void end(const std::shared_ptr<Transfer> &transfer, CURLcode result)
    {
        CURL *easy = transfer->easy;
        transfer->result = result;
        if (result == CURLE_OK && transfer->bodyKind == BodyKind::file) {
            try {
                transfer->flushFile();
            } catch (...) {
                transfer->sinkError = std::current_exception();
            }
        }
        long status = 0;
        m_curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        transfer->status = static_cast<int>(status);
        m_curl->easy_getinfo(easy, CURLINFO_OS_ERRNO, &transfer->osError);
        if (result == CURLE_OK && transfer->reportsUpload) {
            curl_off_t sent = 0;
            m_curl->easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &sent);
            reportUpload(transfer, sent, true);
        }
        if (result == CURLE_OK && transfer->follower && !transfer->cancelled && !transfer->sinkError &&
            followOn(transfer))
            return;
        drop(transfer);
        finish(transfer);
    }

    // Hands the ended transfer back to the main thread.
    void finish(const std::shared_ptr<Transfer> &transfer)
    {
        post([transfer] {
            transfer->ended = true;
            if (!transfer->left)
                transfer->finished.resolve();
        });
    }

    // The next step of an upload chain starts here at once, on the same connection: a trip through
    // the main thread between steps would leave the connection idle.
    bool followOn(const std::shared_ptr<Transfer> &transfer)
    {
        std::optional<UploadStep> next;
        try {
            next = transfer->follower(HTTPResponse{transfer->status, transfer->headers, transfer->url});
        } catch (...) {
        }
        if (!next)
            return false;
        drop(transfer);
        m_curl->slist_free_all(std::exchange(transfer->headerList, nullptr));
        transfer->body = std::move(next->body);
        transfer->progressFrom = next->progressFrom;
        transfer->bodyOffset = 0;
        transfer->received.clear();
        transfer->receivedCount = 0;
        transfer->headers.clear();
        transfer->reportedUpload = 0;
        transfer->status = 0;
        transfer->osError = 0;
        transfer->errorText[0] = 0;
        try {
            prepare(*transfer, next->request, true);
        } catch (...) {
            transfer->sinkError = std::current_exception();
            return false;
        }
        begin(transfer);
        if (transfer->reportsUpload && transfer->throttle.allows(true))
            postUpload(transfer, transfer->progressFrom);
        return true;
    }

    struct SocketState {
        int what = 0;         // CURL_POLL_*
        bool stalled = false; // writable, yet curl sent nothing
    };

    QByteArray m_library;
    WindowWait m_windowWait;           // worker thread
    const CurlLibrary *m_curl = nullptr; // worker thread, then read once it has ended
    CURLM *m_multi = nullptr;          // worker thread, then read once it has ended
    int m_wake = -1;                                          // eventfd: the main thread has work for the worker
    std::unordered_map<curl_socket_t, SocketState> m_sockets; // worker thread
    std::mutex m_mutex;
    std::vector<std::shared_ptr<Transfer>> m_starting;               // under m_mutex
    std::vector<std::shared_ptr<Transfer>> m_cancelling;             // under m_mutex
    bool m_stopping = false;                                         // under m_mutex
    std::unordered_map<CURL *, std::shared_ptr<Transfer>> m_running; // worker thread
    std::vector<std::shared_ptr<Transfer>> m_pending;                // main thread
    QObject m_mailbox;
    std::thread m_thread;
};

namespace {

size_t onHeader(char *data, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<Transfer *>(user);
    const size_t length = size * count;
    transfer->touch();
    const QByteArray line = QByteArray(data, qsizetype(length)).trimmed();
    if (line.startsWith("HTTP/")) {
        transfer->headers.clear(); // a new answer: an interim one ended
    } else if (!line.isEmpty() && (data[0] == ' ' || data[0] == '\t') && !transfer->headers.isEmpty()) {
        transfer->headers.last().second += ' ' + line;
    } else if (const auto colon = line.indexOf(':'); colon > 0) {
        transfer->headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return length;
}

size_t onBody(char *data, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<Transfer *>(user);
    const size_t length = size * count;
    if (transfer->cancelled)
        return 0;
    transfer->touch();
    try {
        if (transfer->bodyKind == BodyKind::file)
            transfer->writeToFile(data, qint64(length));
        else
            transfer->received.append(data, qsizetype(length));
    } catch (...) {
        transfer->sinkError = std::current_exception();
        return 0;
    }
    transfer->receivedCount += qint64(length);
    if (transfer->reportsDownload && length > 0 && transfer->throttle.allows()) {
        if (!transfer->expected) {
            curl_off_t announced = -1;
            transfer->curl->easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
            transfer->expected = announced > 0 ? std::optional<qint64>(announced) : std::nullopt;
        }
        const DownloadProgress progress{transfer->receivedCount, *transfer->expected};
        transfer->engine->post([shared = transfer->shared_from_this(), progress] {
            if (!shared->wanted() || !shared->downloadProgress)
                return;
            try {
                shared->downloadProgress(progress);
            } catch (...) {
                shared->finished.reject(std::current_exception());
            }
        });
    }
    return length;
}

// The body's next bytes, read straight into curl's buffer (from the file, for a part of one).
size_t onRead(char *buffer, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<Transfer *>(user);
    if (transfer->cancelled)
        return CURL_READFUNC_ABORT;
    transfer->touch();
    try {
        const qint64 length = transfer->body.read(transfer->bodyOffset, buffer, qint64(size * count));
        transfer->bodyOffset += length;
        return size_t(length);
    } catch (...) {
        transfer->sinkError = std::current_exception();
        return CURL_READFUNC_ABORT;
    }
}

// curl rewinds the body when it sends the request again on a new connection.
int onSeek(void *user, curl_off_t offset, int origin)
{
    auto *transfer = static_cast<Transfer *>(user);
    if (origin != SEEK_SET || offset < 0 || offset > transfer->body.size())
        return CURL_SEEKFUNC_CANTSEEK;
    transfer->bodyOffset = offset;
    return CURL_SEEKFUNC_OK;
}

int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent)
{
    auto *transfer = static_cast<Transfer *>(user);
    if (transfer->cancelled)
        return 1;
    transfer->engine->reportUpload(transfer->shared_from_this(), sent, sent == transfer->body.size());
    return 0;
}

TransportError transportError(const Transfer &transfer)
{
    using Code = TransportError::Code;
    switch (transfer.result) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return TransportError(Code::badURL);
    case CURLE_COULDNT_RESOLVE_HOST:
        return TransportError(Code::cannotFindHost);
    case CURLE_COULDNT_CONNECT:
        // No route at all is being offline; a refusal or silence of the server is not.
        if (transfer.osError == ENETUNREACH || transfer.osError == EHOSTUNREACH || transfer.osError == ENETDOWN)
            return TransportError(Code::notConnectedToInternet);
        return TransportError(Code::cannotConnectToHost);
    case CURLE_OPERATION_TIMEDOUT:
        return TransportError(Code::timedOut);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_USE_SSL_FAILED:
        return TransportError(Code::secureConnectionFailed);
    // A body cut short, a connection closed before or during the answer.
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return TransportError(Code::networkConnectionLost);
    default:
        break;
    }
    const QString detail = QString::fromUtf8(transfer.errorText);
    return TransportError(Code::unknown,
                          detail.isEmpty() ? QString::fromUtf8(transfer.curl->easy_strerror(transfer.result)) : detail);
}

// A body shorter than its announced length was cut short (curl reports most such cases itself).
void checkComplete(const HTTPResponse &response, qint64 received, const QByteArray &method)
{
    if (method == "HEAD" || response.status == 204 || response.status == 304)
        return;
    const auto encoding = response.header("Content-Encoding");
    if (encoding && !encoding->trimmed().isEmpty() && encoding->trimmed().compare("identity", Qt::CaseInsensitive) != 0)
        return; // a length of the encoded body
    const auto length = response.header("Content-Length");
    bool ok = false;
    const qint64 expected = length ? length->trimmed().toLongLong(&ok) : 0;
    if (ok && received < expected)
        throw TransportError(TransportError::Code::networkConnectionLost);
}

// A handle for the request; the body, if any, is the transfer's.
void prepare(Transfer &transfer, const HTTPRequest &request, bool decodes)
{
    const CurlLibrary &curl = *transfer.curl;
    CURL *easy = curl.easy_init();
    if (!easy)
        throw TransportError(TransportError::Code::unknown);
    transfer.easy = easy;
    transfer.url = request.url;
    transfer.timeout = std::max(request.timeout, std::chrono::milliseconds(1));
    const QByteArray url = request.url.toEncoded();
    curl.easy_setopt(easy, CURLOPT_URL, url.constData());
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(easy, CURLOPT_PIPEWAIT, 1L);
    curl.easy_setopt(easy, CURLOPT_BUFFERSIZE, receiveBufferSize);
    curl.easy_setopt(easy, CURLOPT_UPLOAD_BUFFERSIZE, sendBufferSize);
    curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl.easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl.easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    {
        std::lock_guard lock(trustMutex);
        if (!trustedPem.isEmpty()) {
            curl_blob blob{trustedPem.data(), size_t(trustedPem.size()), CURL_BLOB_COPY};
            curl.easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
        }
    }

    const QByteArray &method = request.method;
    const bool sendsBody = !transfer.body.isEmpty() || !(method == "GET" || method == "HEAD" || method == "DELETE");
    if (method == "HEAD") {
        curl.easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (sendsBody) {
        curl.easy_setopt(easy, CURLOPT_POST, 1L);
        curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(transfer.body.size()));
        curl.easy_setopt(easy, CURLOPT_READFUNCTION, onRead);
        curl.easy_setopt(easy, CURLOPT_READDATA, &transfer);
        curl.easy_setopt(easy, CURLOPT_SEEKFUNCTION, onSeek);
        curl.easy_setopt(easy, CURLOPT_SEEKDATA, &transfer);
        if (method != "POST")
            curl.easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.constData());
    } else if (method != "GET") {
        curl.easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.constData());
    }
    if (transfer.reportsUpload) {
        curl.easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl.easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl.easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    }
    if (decodes && !request.header("Accept-Encoding"))
        curl.easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");

    // curl sets the length from the body; an empty field removes one of curl's own.
    bool namesType = false;
    bool namesAccept = false;
    for (const auto &[name, value] : request.headers) {
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            continue;
        namesType = namesType || name.compare("Content-Type", Qt::CaseInsensitive) == 0;
        namesAccept = namesAccept || name.compare("Accept", Qt::CaseInsensitive) == 0;
        const QByteArray field = value.isEmpty() ? name + ';' : name + ": " + value;
        transfer.headerList = curl.slist_append(transfer.headerList, field.constData());
    }
    // No "Expect: 100-continue" wait before a body, no "Accept: */*" unless asked, and no form type
    // for a body without a type.
    transfer.headerList = curl.slist_append(transfer.headerList, "Expect:");
    if (!namesAccept)
        transfer.headerList = curl.slist_append(transfer.headerList, "Accept:");
    if (sendsBody && !namesType)
        transfer.headerList = curl.slist_append(transfer.headerList, "Content-Type:");
    curl.easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headerList);
}

// One request on the wire. Returns the HTTP answer; throws TransportError below HTTP,
// CancellationError when the token stops, and FileError when the body cannot be written or read.
QCoro::Task<HTTPResponse> exchange(std::weak_ptr<CurlHTTPTransport::Engine> engine, std::shared_ptr<Transfer> transfer,
                                   HTTPRequest request, bool decodes, std::stop_token token)
{
    throwIfCancelled(token);
    transfer->request = request;
    transfer->decodes = decodes;
    transfer->token = token;
    {
        const auto running = engine.lock();
        if (!running)
            throw TransportError(TransportError::Code::cancelled);
        running->start(transfer);
    }
    struct Leave {
        std::weak_ptr<CurlHTTPTransport::Engine> engine;
        std::shared_ptr<Transfer> transfer;
        ~Leave()
        {
            if (const auto running = engine.lock())
                running->leave(transfer);
        }
    } leave{engine, transfer};
    // The stop reaches the socket at once, not only when this frame next runs.
    std::stop_callback onStop(token, [engine, transfer] {
        if (const auto running = engine.lock())
            running->cancel(transfer);
    });

    co_await transfer->finished.wait(token);
    if (transfer->sinkError)
        std::rethrow_exception(transfer->sinkError);
    if (transfer->timedOut)
        throw TransportError(TransportError::Code::timedOut);
    if (transfer->result != CURLE_OK)
        throw transportError(*transfer);
    HTTPResponse response{transfer->status, std::move(transfer->headers), transfer->url};
    checkComplete(response, transfer->receivedCount, request.method);
    co_return response;
}

// A new temporary file for a download, locked while it is written, removed again unless kept.
class TemporaryFile {
public:
    explicit TemporaryFile(const QString &folder)
    {
        auto file = TemporaryDownloads::create(folder);
        path = std::move(file.path);
        descriptor = std::move(file.descriptor);
    }
    ~TemporaryFile()
    {
        if (!m_kept)
            LocalFiles::removeQuietly(path);
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    // Once the transfer that wrote it has ended.
    QString keep(LocalFiles::Descriptor written)
    {
        if (::close(written.release()) != 0)
            throw FileError::fromErrno(errno, path);
        m_kept = true;
        return path;
    }

    QString path;
    LocalFiles::Descriptor descriptor;

private:
    bool m_kept = false;
};

} // namespace

CurlHTTPTransport::CurlHTTPTransport(QString downloadFolder, QByteArray library)
    : m_engine(std::make_shared<Engine>(std::move(library))), m_downloadFolder(std::move(downloadFolder))
{
}

CurlHTTPTransport::~CurlHTTPTransport() = default;

QString CurlHTTPTransport::defaultDownloadFolder()
{
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        cache = QDir::home().filePath(QStringLiteral(".cache"));
    return QDir(cache).filePath(QStringLiteral("Pondwick/downloads"));
}

void CurlHTTPTransport::trustOnly(const QByteArray &pem)
{
    std::lock_guard lock(trustMutex);
    trustedPem = pem;
}

QCoro::Task<HTTPAnswer> CurlHTTPTransport::send(HTTPRequest request, std::stop_token token)
{
    auto transfer = std::make_shared<Transfer>();
    transfer->body = std::move(request.body);
    HTTPResponse response = co_await exchange(m_engine, transfer, std::move(request), true, std::move(token));
    co_return HTTPAnswer{std::move(transfer->received), std::move(response)};
}

QCoro::Task<HTTPDownload> CurlHTTPTransport::download(HTTPRequest request, DownloadProgressHandler progress,
                                                      std::stop_token token)
{
    throwIfCancelled(token);
    // The body as served: a decoded body would count decoded bytes against the encoded length
    // (a wrong fraction).
    if (!request.header("Accept-Encoding"))
        request.setHeader("Accept-Encoding", "identity");
    TemporaryFile file(m_downloadFolder);
    auto transfer = std::make_shared<Transfer>();
    transfer->body = std::move(request.body);
    transfer->bodyKind = BodyKind::file;
    transfer->file = std::move(file.descriptor);
    transfer->filePath = file.path;
    transfer->reportsDownload = progress != nullptr;
    transfer->downloadProgress = std::move(progress);
    HTTPResponse response = co_await exchange(m_engine, transfer, std::move(request), false, std::move(token));
    co_return HTTPDownload{file.keep(std::move(transfer->file)), std::move(response)};
}

QCoro::Task<HTTPAnswer> CurlHTTPTransport::upload(HTTPRequest request, UploadBody body, UploadProgressHandler progress,
                                                  std::stop_token token)
{
    return uploadChain(UploadStep{std::move(request), std::move(body)}, {}, std::move(progress), std::move(token));
}

QCoro::Task<HTTPAnswer> CurlHTTPTransport::uploadChain(UploadStep first, UploadFollower next,
                                                       UploadProgressHandler progress, std::stop_token token)
{
    auto transfer = std::make_shared<Transfer>();
    transfer->body = std::move(first.body);
    first.request.body.clear();
    transfer->progressFrom = first.progressFrom;
    transfer->follower = std::move(next);
    transfer->reportsUpload = progress != nullptr;
    transfer->uploadProgress = std::move(progress);
    HTTPResponse response = co_await exchange(m_engine, transfer, std::move(first.request), true, std::move(token));
    // A body in memory is let go before the caller makes the next one.
    transfer->body = UploadBody();
    co_return HTTPAnswer{std::move(transfer->received), std::move(response)};
}

} // namespace Pondwick
