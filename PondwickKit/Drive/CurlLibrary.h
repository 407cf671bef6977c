#pragma once

#include <QByteArray>
#include <QString>

#include <curl/curl.h>

namespace Pondwick {

// libcurl's functions, opened with the first exchange rather than linked into the program: linked,
// it and the twenty libraries it brings (TLS, HTTP/2, Kerberos, LDAP, …) are all loaded and
// relocated before main(), which held the window's first frame back by about 15 ms.
struct CurlLibrary {
    CURLcode (*global_init)(long flags);
    curl_version_info_data *(*version_info)(CURLversion age);
    CURL *(*easy_init)();
    CURLcode (*easy_setopt)(CURL *easy, CURLoption option, ...);
    CURLcode (*easy_getinfo)(CURL *easy, CURLINFO info, ...);
    void (*easy_cleanup)(CURL *easy);
    const char *(*easy_strerror)(CURLcode code);
    curl_slist *(*slist_append)(curl_slist *list, const char *text);
    void (*slist_free_all)(curl_slist *list);
    CURLM *(*multi_init)();
    CURLMcode (*multi_setopt)(CURLM *multi, CURLMoption option, ...);
    CURLMcode (*multi_add_handle)(CURLM *multi, CURL *easy);
    CURLMcode (*multi_remove_handle)(CURLM *multi, CURL *easy);
    CURLMcode (*multi_socket_action)(CURLM *multi, curl_socket_t socket, int mask, int *running);
    CURLMcode (*multi_timeout)(CURLM *multi, long *milliseconds);
    CURLMsg *(*multi_info_read)(CURLM *multi, int *queued);
    CURLMcode (*multi_cleanup)(CURLM *multi);

    // The library of this name (a file name the dynamic loader looks up, or a path), loaded and
    // started once per process and name; null, with `error` set, where it cannot be.
    static const CurlLibrary *open(const QByteArray &name, QString *error);
};

} // namespace Pondwick
