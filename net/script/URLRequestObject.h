// URLRequestClass and URLRequestObject: the class object of zarvo.net.URLRequest
// and the engine side of a request, which every loader reads: the URL to
// fetch (with GET data), the body, the method, the transfer settings and
// whether the request's maker was application content ("privileged").
//
// The privileged settings (followRedirects and the others) are reachable
// from script only on a privileged request; elsewhere SecurityError 3205.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "memory/RCMember.h"
#include "memory/TaggedSlot.h"
#include "net/url/UrlStreamSecurity.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

class ScriptRequestLoader;
class SecurityContext;
class UrlResolution;

namespace PlayerScript {

class PlayerToplevel;

class URLRequestClass final : public Nerith::ClassClosure {
public:
    explicit URLRequestClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    // Where the class's script slots (its constant) begin.
    static const uint32_t kScriptSlotOffset;
};

inline const uint32_t URLRequestClass::kScriptSlotOffset = sizeof(URLRequestClass);

class URLRequestObject final : public Nerith::ScriptInstance {
public:
    static constexpr size_t kDigestBytes = 32;

    URLRequestObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- Natives ----
    Nerith::String* get_url() { return m_url.value(); }
    void set_url(Nerith::String* value) { m_url.set(this, value); }
    Nerith::TaggedValue get_data() { return m_data.value(); }
    void set_data(Nerith::TaggedValue value) { m_data.set(this, value); }
    Nerith::String* get_method() { return m_method.value(); }
    Nerith::String* get_contentType() { return m_contentType.value(); }
    void set_contentType(Nerith::String* value) { m_contentType.set(this, value); }
    Nerith::ScriptInstance* get_requestHeaders() { return m_requestHeaders.value(); }
    // 64 upper-case hexadecimal digits, or null.
    Nerith::String* get_digest();
    // Null clears; else exactly 64 hexadecimal digits, or ArgumentError 2034.
    void set_digest(Nerith::String* value);
    bool get_followRedirects();
    void set_followRedirects(bool value);
    bool get_manageCookies();
    void set_manageCookies(bool value);
    bool get_useCache();
    void set_useCache(bool value);
    bool get_cacheResponse();
    void set_cacheResponse(bool value);
    bool get_authenticate();
    void set_authenticate(bool value);
    Nerith::String* get_userAgent();
    // Null stores the default user-agent text, built anew.
    void set_userAgent(Nerith::String* value);
    double get_idleTimeout();
    void useRedirectedURL(Nerith::ScriptInstance* sourceRequest, bool wholeURL, Nerith::TaggedValue pattern,
                          Nerith::String* replace);
    // TypeError 2007 for null; a request that is not privileged takes only
    // GET and POST (either case), else ArgumentError 2008.
    void setMethod(Nerith::String* value);
    void setRequestHeaders(Nerith::ScriptInstance* value) { m_requestHeaders.set(this, value); }
    void _SetIdleTimeout(double value);

    // ---- Engine side ----
    // What the engine constructor sets before the script constructor runs:
    // the defaults of URLRequestDefaults and the privileged flag.
    void initialize();
    // The URL to fetch: redirectedUrl or url, with the GET data appended;
    // TypeError 2007 ("url") when there is no url.
    Nerith::String* getUrlWithData();
    // The body, or false when the request sends none: the bytes of a
    // ByteArray (all of them; `binary` set), else the data's text.
    bool getBody(std::vector<uint8_t>& body, bool* binary = nullptr);
    // getUrlWithData resolved against the URL of the running code's
    // context; false for a URL that does not resolve to an absolute one.
    bool resolveUrl(UrlResolution& resolved);
    // The header block the provider sends: the content type, then the
    // header lines; false when the request has no requestHeaders array.
    // TypeError 1034 for an element that is no URLRequestHeader,
    // ArgumentError 2096 for a refused header, 2145 for 8192 characters or
    // more.
    bool buildHeaderText(std::string& text);
    // Hands the whole request to `loader`, checked with `access` for
    // `context` (none: no requester record). False when the URL does not
    // resolve; script errors of the request (a null url) are raised.
    bool configureLoader(ScriptRequestLoader* loader, int32_t access, SecurityContext* context);
    // The kinds of access a script-request loader is checked with.
    static constexpr int32_t kNoAccessCheck = 0;
    // The method as UTF-8 text.
    std::string methodText() const;
    std::string userAgentText() const;
    bool hasDigest() const { return m_hasDigest; }
    const uint8_t* digestBytes() const { return m_hasDigest ? m_digest : nullptr; }
    bool followRedirects() const { return m_followRedirects; }
    bool manageCookies() const { return m_manageCookies; }
    bool useCache() const { return m_useCache; }
    bool cacheResponse() const { return m_cacheResponse; }
    double idleTimeout() const { return m_idleTimeout; }
    bool authenticate() const { return m_authenticate; }
    bool synchronousStart() const { return m_synchronousStart; }
    bool isPrivileged() const { return m_privileged; }
    // The request's own user and password, when the user is not empty.
    bool getExplicitCredentials(std::string& user, std::string& password) const;
    // The response URL of the request's last URLStream load (empty: none).
    Nerith::String* redirectRecord() const { return m_redirectRecord.value(); }
    void setRedirectRecord(Nerith::String* url) { m_redirectRecord.set(this, url); }
    Nerith::String* redirectedUrl() const { return m_redirectedUrl.value(); }

private:
    // SecurityError 3205 unless the request is privileged.
    void checkPrivileged();
    // Method is "get"/"GET" (or "post"/"POST").
    bool methodIs(const char* upper) const;
    PlayerToplevel* playerToplevel();

    TXgc::RCMember<Nerith::String> m_url;
    TXgc::TaggedSlot m_data;
    TXgc::RCMember<Nerith::String> m_contentType;
    TXgc::RCMember<Nerith::ScriptInstance> m_requestHeaders;
    TXgc::RCMember<Nerith::String> m_method;
    TXgc::RCMember<Nerith::String> m_redirectRecord;
    TXgc::RCMember<Nerith::String> m_redirectedUrl;
    TXgc::RCMember<Nerith::String> m_userAgent;
    TXgc::RCMember<Nerith::String> m_user;
    TXgc::RCMember<Nerith::String> m_password;
    double m_idleTimeout = 0;
    uint8_t m_digest[kDigestBytes] = {};
    bool m_hasDigest = false;
    bool m_followRedirects = true;
    bool m_useCache = true;
    bool m_cacheResponse = true;
    bool m_manageCookies = true;
    bool m_synchronousStart = false;
    bool m_authenticate = true;
    bool m_privileged = false;
};

}  // namespace PlayerScript
