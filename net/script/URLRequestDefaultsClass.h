// URLRequestDefaultsClass: the class object of zarvo.net.URLRequestDefaults,
// whose statics are the settings a new URLRequest starts with. The engine
// reads them here without the caller check that the script accessors make.
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"

namespace Nerith {
class String;
}  // namespace Nerith

namespace PlayerScript {

class PlayerToplevel;

class URLRequestDefaultsClass final : public Nerith::ClassClosure {
public:
    explicit URLRequestDefaultsClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    // Where the class's script slots (its statics) begin.
    static const uint32_t kScriptSlotOffset;

    // "Mozilla/5.0 (iOS; U; <language>) ...", the language the first of
    // Capabilities.languages (none: empty).
    static Nerith::String* buildDefaultUserAgent(PlayerToplevel* toplevel);

    // ---- Natives ----
    // The core's login-credentials object.
    Nerith::TaggedValue initLoginCredentials();
    Nerith::String* initUA();

    // ---- The statics, as the engine and the accessors' bodies reach them ----
    bool followRedirects();
    void setFollowRedirects(bool value);
    bool manageCookies();
    void setManageCookies(bool value);
    bool authenticate();
    void setAuthenticate(bool value);
    bool useCache();
    void setUseCache(bool value);
    bool cacheResponse();
    void setCacheResponse(bool value);
    double idleTimeout();
    void setIdleTimeout(double value);
    // Null when none was set.
    Nerith::String* userAgent();
    void setUserAgent(Nerith::String* value);
    Nerith::String* defaultUserAgent();
    Nerith::TaggedValue loginCredentials();
};

inline const uint32_t URLRequestDefaultsClass::kScriptSlotOffset = sizeof(URLRequestDefaultsClass);

}  // namespace PlayerScript
