#include "net/url/HttpCookieStorage.h"

#include <curl/curl.h>

HttpCookieStorage& HttpCookieStorage::shared() {
    static HttpCookieStorage storage;
    return storage;
}

HttpCookieStorage::HttpCookieStorage() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURLSH* share = curl_share_init();
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &HttpCookieStorage::lock);
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &HttpCookieStorage::unlock);
    curl_share_setopt(share, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    m_share = share;
}

HttpCookieStorage::~HttpCookieStorage() {
    curl_share_cleanup(static_cast<CURLSH*>(m_share));
}

void HttpCookieStorage::attach(void* curl) {
    // An empty file name starts the cookie engine without reading a file.
    curl_easy_setopt(static_cast<CURL*>(curl), CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(static_cast<CURL*>(curl), CURLOPT_SHARE, static_cast<CURLSH*>(m_share));
}

std::mutex& HttpCookieStorage::lockOf(int data) {
    return data == CURL_LOCK_DATA_COOKIE ? m_cookiesLock : m_shareLock;
}

// Only cookies are shared: libcurl locks no other kind than these two.
void HttpCookieStorage::lock(void*, int data, int, void* storage) {
    static_cast<HttpCookieStorage*>(storage)->lockOf(data).lock();
}

void HttpCookieStorage::unlock(void*, int data, void* storage) {
    static_cast<HttpCookieStorage*>(storage)->lockOf(data).unlock();
}
