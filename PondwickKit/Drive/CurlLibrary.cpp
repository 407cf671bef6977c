/*
 * Loads libcurl at run time and hands out its functions as a table of pointers. CurlLibrary::open
 * looks the name up in a process-wide map; on the first call for a name, load opens the file,
 * resolves the symbols, checks the version and starts libcurl, in that order because each step
 * needs the one before. The outcome is kept whether good or bad, so a failed load is not tried
 * again.
 */
#include "CurlLibrary.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

namespace Pondwick {

namespace {

// The oldest release with every option the transport sets (CURLOPT_PROTOCOLS_STR).
constexpr unsigned oldestVersion = 0x075400; // 7.84.0

// Either a library or the reason there is none: `error` is empty exactly when `library` is set.
struct Opened {
    std::unique_ptr<CurlLibrary> library;
    QString error;
};

Opened load(const QByteArray &name)
{
    // RTLD_NOW makes an unresolved function fail here rather than at some later call.
    void *handle = ::dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return {nullptr, QStringLiteral("libcurl could not be loaded: %1").arg(QString::fromLocal8Bit(::dlerror()))};
    auto library = std::make_unique<CurlLibrary>();
    QByteArray missing;
    auto find = [&](auto &function, const char *symbol) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle, symbol));
        if (!function && missing.isEmpty())
            missing = symbol;
    };
    find(library->global_init, "curl_global_init");
    find(library->version_info, "curl_version_info");
    find(library->easy_init, "curl_easy_init");
    find(library->easy_setopt, "curl_easy_setopt");
    find(library->easy_getinfo, "curl_easy_getinfo");
    find(library->easy_cleanup, "curl_easy_cleanup");
    find(library->easy_strerror, "curl_easy_strerror");
    find(library->slist_append, "curl_slist_append");
    find(library->slist_free_all, "curl_slist_free_all");
    find(library->multi_init, "curl_multi_init");
    find(library->multi_setopt, "curl_multi_setopt");
    find(library->multi_add_handle, "curl_multi_add_handle");
    find(library->multi_remove_handle, "curl_multi_remove_handle");
    find(library->multi_socket_action, "curl_multi_socket_action");
    find(library->multi_timeout, "curl_multi_timeout");
    find(library->multi_info_read, "curl_multi_info_read");
    find(library->multi_cleanup, "curl_multi_cleanup");
    // The library stays loaded: handles and their callbacks may outlive any one transport.
    if (!missing.isEmpty())
        return {nullptr, QStringLiteral("libcurl could not be loaded: %1 lacks %2")
                             .arg(QString::fromLocal8Bit(name), QString::fromLatin1(missing))};
    // This calls through a looked-up pointer, so it must stay below the check for missing symbols.
    // version_num holds one byte per part: 7.83.1 is 0x075301, below the limit, and is refused.
    const curl_version_info_data *version = library->version_info(CURLVERSION_NOW);
    if (!version || version->version_num < oldestVersion)
        return {nullptr, QStringLiteral("libcurl 7.84 or newer is needed; this system has %1")
                             .arg(QString::fromLatin1(version ? version->version : "an unknown version"))};
    if (library->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return {nullptr, QStringLiteral("libcurl could not start")};
    return {std::move(library), {}};
}

} // namespace

const CurlLibrary *CurlLibrary::open(const QByteArray &name, QString *error)
{
    // Held during load too: of two threads asking at once, the second waits and finds the finished
    // entry.
    static std::mutex mutex;
    static std::map<QByteArray, Opened> opened;
    std::lock_guard lock(mutex);
    auto found = opened.find(name);
    if (found == opened.end())
        found = opened.emplace(name, load(name)).first;
    if (error)
        *error = found->second.error;
    // Entries are never removed, so the pointer stays good until the process destroys its static
    // objects.
    return found->second.library.get();
}

} // namespace Pondwick
