// URLStreamProvider: the holder of one URL request and the platform-free
// half of the object that fetches it. A platform subclass fetches; results
// come back on the main thread through the asynchronous endpoint this
// provider is, and go to its Callback (the loader of the request).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/url/UrlResolution.h"
#include "player/util/NetworkASync.h"

class CorePlayer;
class HttpHeaders;
class UrlStreamSecurity;

class URLStreamProvider : public NetworkASync {
public:
    // What a provider tells the consumer of its load, on the main thread.
    // A local read: checkResponseUrl, mayStart, onOpen (size not 0),
    // onData…, then onComplete or onError. A network load: mayStart, per
    // response onOpen, passResponseHeaders and checkResponseUrl, onData…,
    // then onComplete or onError.
    class Callback {
    public:
        // Starts the consumer's load (its provider's start, or the
        // consumer's own steps around it): a load queued by the player
        // starts here at the frame step.
        virtual bool start() = 0;
        virtual bool mayStart() = 0;
        virtual void onOpen(int64_t expectedLength) = 0;
        // False stops the load.
        virtual bool checkResponseUrl(const char* url) = 0;
        virtual void passResponseHeaders(const HttpHeaders& headers, int32_t status) = 0;
        virtual void onData(const uint8_t* bytes, int32_t length) = 0;
        virtual void onComplete() = 0;
        virtual void onError() = 0;
        // A security check refused where the load goes (reported before
        // the onError that ends it).
        virtual void onSecurityFailure() {}
        // The provider let its request data go.
        virtual void reset() = 0;
        // The provider is being deleted (its endpoint was reaped): nothing
        // calls the consumer again, which may go with it.
        virtual void release() = 0;

    protected:
        ~Callback() = default;
    };

    // The request, as the loading routines hand it over.
    struct Request {
        UrlResolution url;
        // Bytes; with binaryBody false a text body (its bytes up to the NUL).
        std::vector<uint8_t> body;
        bool binaryBody = false;
        // First line the content type, then header lines.
        std::string headerText;
        // "GET", "POST", or another method kept as it is; empty: GET.
        std::string method;
        // Empty: the default user agent.
        std::string userAgent;
        uint32_t flags = 0;
        int32_t requesterVersion = 0;
        bool followRedirects = true;
        // Milliseconds a load may go without a byte from the server before
        // it fails; 0 (or less): kDefaultIdleTimeoutMs.
        double idleTimeoutMs = 0;
        bool useCache = true;
        bool deliverAllStatuses = false;
        bool synchronous = false;
        // Send the process's cookies and keep those the answer sets.
        bool sendCookies = true;
        // Answer an authentication challenge of the first URL's host (and
        // port) with authUser and authPassword; never another host's.
        bool useCredentials = true;
        std::string authUser;
        std::string authPassword;
    };

    // The user agent of every engine request that names none.
    static constexpr const char* kDefaultUserAgent =
        "Mozilla/5.0 (iOS; U; en) AppleWebKit/533.19.4 (KHTML, like Gecko) KorvaQOR/4.0";
    // The POST of a text body needs this player version level.
    static constexpr int32_t kPlayerVersionLevel = 36;
    // The idle time-out of a request that sets none: the platform's own
    // default for a URL request.
    static constexpr int64_t kDefaultIdleTimeoutMs = 60000;

    // Starts the load: true when it started or finished at once.
    virtual bool start() = 0;

    // Takes the request and its requester (null: a load nobody's rights
    // govern).
    void setRequest(const Request& request, std::unique_ptr<UrlStreamSecurity> requester);
    void setRequest(const Request& request);
    const UrlStreamSecurity* requester() const { return m_requester.get(); }
    // Whom the provider tells of its load.
    Callback* consumer() const { return m_callback; }
    const Request& request() const { return m_request; }
    const UrlResolution& url() const { return m_url; }
    const UrlResolution& firstUrl() const { return m_firstUrl; }
    const std::string& method() const { return m_method; }
    const std::vector<uint8_t>& body() const { return m_body; }
    const std::string& headerText() const { return m_headerText; }
    // Whether the body needs an upload permission before it is sent: the
    // multipart test flags it under the content type the request sends (the
    // header text's first line). False without a body or a content type.
    bool checkPostBody() const;
    const std::string& userAgent() const { return m_userAgent; }
    const std::string& responseUrl() const { return m_responseUrl; }
    int32_t httpStatus() const { return m_httpStatus; }
    const HttpHeaders* responseHeaders() const { return m_responseHeaders.get(); }

    // The loader's verdict on the final URL of the response, kept.
    bool setResponseUrl(const char* url);
    void setResponseHeaders(const HttpHeaders& headers, int32_t status);
    // 0 (no response yet) or 200..299.
    bool isStatusOk() const { return m_httpStatus == 0 || (m_httpStatus >= 200 && m_httpStatus < 300); }
    // Before a redirect is followed: a 308 keeps the method and the body;
    // otherwise a POST becomes a body-less GET except for 307, and other
    // methods than GET and HEAD are not sent again.
    bool prepareRedirect(int32_t status);
    // The request's idle time-out in milliseconds, its default when it
    // sets none.
    int64_t idleTimeoutMs() const;
    // Drops what the request holds and tells the callback.
    void releaseRequestData();

protected:
    URLStreamProvider(CorePlayer* player, Callback* callback);
    ~URLStreamProvider() override;

    CorePlayer* player() const { return m_player; }
    Callback* callback() const { return m_callback; }
    void setUrl(const UrlResolution& url) { m_url = url; }
    void setHttpStatus(int32_t status) { m_httpStatus = status; }

private:
    CorePlayer* m_player;
    Callback* m_callback;
    Request m_request;
    UrlResolution m_url;
    UrlResolution m_firstUrl;
    std::vector<uint8_t> m_body;
    std::string m_headerText;
    std::string m_method;
    std::string m_userAgent;
    std::string m_responseUrl;
    std::unique_ptr<HttpHeaders> m_responseHeaders;
    std::unique_ptr<UrlStreamSecurity> m_requester;
    int32_t m_httpStatus = 0;
};
