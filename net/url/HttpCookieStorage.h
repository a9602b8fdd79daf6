// HttpCookieStorage: the process's cookies of http and https loads, kept in
// memory only (never written to disk). Every transfer that handles cookies
// shares it: the cookies a response sets are sent on later requests whose
// host, path and scheme they match, and never to another host.
#pragma once

#include <mutex>

class HttpCookieStorage {
public:
    // The one store of the process.
    static HttpCookieStorage& shared();

    // Lets a libcurl easy handle read and fill the store for its exchange.
    void attach(void* curl);

    HttpCookieStorage(const HttpCookieStorage&) = delete;
    HttpCookieStorage& operator=(const HttpCookieStorage&) = delete;

private:
    HttpCookieStorage();
    ~HttpCookieStorage();

    static void lock(void* handle, int data, int access, void* storage);
    static void unlock(void* handle, int data, void* storage);

    std::mutex& lockOf(int data);

    // Transfers on several worker threads read and write the cookies and
    // join or leave the share.
    std::mutex m_cookiesLock;
    std::mutex m_shareLock;
    void* m_share = nullptr;
};
