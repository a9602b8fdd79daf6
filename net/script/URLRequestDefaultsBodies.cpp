// The compiled bodies of URLRequestDefaults: its class initializer, the
// static accessors (application content only) and the login credentials.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "net/SecurityContext.h"
#include "net/script/URLRequestDefaultsClass.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerToplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/objects/ObjectClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/VmString.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace URLRequestDefaultsStatic = Abc::URLRequestDefaults::Static;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

constexpr int32_t kApplicationFeatureSecurityError = 3205;

constexpr auto kFeatureErrorId = Nerith::slotField<uint32_t, URLRequestDefaultsClass>(
    URLRequestDefaultsStatic::kAnchor, URLRequestDefaultsStatic::Offset::kApplicationFeatureSecurityError);
constexpr auto kLoginCredentialsSlot = Nerith::slotField<TaggedValue, URLRequestDefaultsClass>(
    URLRequestDefaultsStatic::kAnchor, URLRequestDefaultsStatic::Offset::_loginCredentials);
constexpr auto kDefaultUserAgentSlot = Nerith::slotField<Nerith::String*, URLRequestDefaultsClass>(
    URLRequestDefaultsStatic::kAnchor, URLRequestDefaultsStatic::Offset::_defaultUserAgent);

URLRequestDefaultsClass* defaults(ScriptInstance* self) {
    return static_cast<URLRequestDefaultsClass*>(self);
}

// if (Security.sandboxType != Security.APPLICATION)
//     Error.throwError(SecurityError, kApplicationFeatureSecurityError);
void checkCaller(CompiledFrame& frame) {
    PlayerToplevel* toplevel = static_cast<PlayerToplevel*>(frame.toplevel());
    if (toplevel->getCurrentSecurityContext()->getSandboxType() != SecurityContext::kApplication)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError,
                                          kApplicationFeatureSecurityError);
}

}  // namespace

TaggedValue URLRequestDefaults::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

// The statics' initial values; _loginCredentials = initLoginCredentials();
// _defaultUserAgent = initUA();
TaggedValue URLRequestDefaults::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    URLRequestDefaultsClass* cls = defaults(self);
    cls->setFollowRedirects(true);
    cls->setManageCookies(true);
    cls->setAuthenticate(true);
    cls->setUseCache(true);
    cls->setCacheResponse(true);
    kFeatureErrorId.set(self, kApplicationFeatureSecurityError);
    cls->setIdleTimeout(0);
    kLoginCredentialsSlot.set(self, cls->initLoginCredentials());
    kDefaultUserAgentSlot.set(self, cls->initUA());
    return kUndefinedValue;
}

bool URLRequestDefaults::static_get_followRedirects(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    checkCaller(frame);
    return defaults(self)->followRedirects();
}

TaggedValue URLRequestDefaults::static_set_followRedirects(ScriptInstance* self, bool value, MethodEnv* env) {
    CompiledFrame frame(env);
    checkCaller(frame);
    defaults(self)->setFollowRedirects(value);
    return kUndefinedValue;
}

bool URLRequestDefaults::static_get_manageCookies(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    checkCaller(frame);
    return defaults(self)->manageCookies();
}

TaggedValue URLRequestDefaults::static_set_manageCookies(ScriptInstance* self, bool value, MethodEnv* env) {
    CompiledFrame frame(env);
    checkCaller(frame);
    defaults(self)->setManageCookies(value);
    return kUndefinedValue;
}

bool URLRequestDefaults::static_get_authenticate(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    checkCaller(frame);
    return defaults(self)->authenticate();
}

TaggedValue URLRequestDefaults::static_set_authenticate(ScriptInstance* self, bool value, MethodEnv* env) {
    CompiledFrame frame(env);
    checkCaller(frame);
    defaults(self)->setAuthenticate(value);
    return kUndefinedValue;
}

bool URLRequestDefaults::static_get_useCache(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    checkCaller(frame);
    return defaults(self)->useCache();
}

TaggedValue URLRequestDefaults::static_set_useCache(ScriptInstance* self, bool value, MethodEnv* env) {
    CompiledFrame frame(env);
    checkCaller(frame);
    defaults(self)->setUseCache(value);
    return kUndefinedValue;
}

bool URLRequestDefaults::static_get_cacheResponse(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    checkCaller(frame);
    return defaults(self)->cacheResponse();
}

TaggedValue URLRequestDefaults::static_set_cacheResponse(ScriptInstance* self, bool value, MethodEnv* env) {
    CompiledFrame frame(env);
    checkCaller(frame);
    defaults(self)->setCacheResponse(value);
    return kUndefinedValue;
}

double URLRequestDefaults::static_get_idleTimeout(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    checkCaller(frame);
    return defaults(self)->idleTimeout();
}

// The caller check; then RangeError 2006 for a negative value.
TaggedValue URLRequestDefaults::static_set_idleTimeout(ScriptInstance* self, double value, MethodEnv* env) {
    CompiledFrame frame(env);
    checkCaller(frame);
    if (value < 0)
        static_cast<PlayerToplevel*>(frame.toplevel())->throwPlayerErrorOfClass(Nerith::kBuiltinClassRangeError,
                                                       Nerith::kErrorIndexOutOfBounds);
    defaults(self)->setIdleTimeout(value);
    return kUndefinedValue;
}

// return _userAgent != null && _userAgent != "" ? _userAgent : _defaultUserAgent;
Nerith::String* URLRequestDefaults::static_get_userAgent(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    checkCaller(frame);
    Nerith::String* userAgent = defaults(self)->userAgent();
    return userAgent != nullptr && userAgent->length() > 0 ? userAgent : defaults(self)->defaultUserAgent();
}

TaggedValue URLRequestDefaults::static_set_userAgent(ScriptInstance* self, Nerith::String* value,
                                                     MethodEnv* env) {
    CompiledFrame frame(env);
    checkCaller(frame);
    defaults(self)->setUserAgent(value);
    return kUndefinedValue;
}

// _loginCredentials[hostname] = {user: user, pw: password};
TaggedValue URLRequestDefaults::static_setLoginCredentialsForHost(ScriptInstance* self,
                                                                  Nerith::String* hostname,
                                                                  Nerith::String* user,
                                                                  Nerith::String* password, MethodEnv* env) {
    CompiledFrame frame(env);
    checkCaller(frame);
    const TaggedValue credentials = defaults(self)->loginCredentials();
    if (Nerith::isNullOrUndefined(credentials))
        Nerith::aotThrowNullOrUndefined(env, credentials);
    Nerith::Toplevel* toplevel = frame.toplevel();
    ScriptInstance* entry = static_cast<Nerith::ObjectClass*>(toplevel->objectClass())->createEmptyObject();
    toplevel->setPublicProperty(entry->toValue(), frame.text("user"), frame.value(user));
    toplevel->setPublicProperty(entry->toValue(), frame.text("pw"), frame.value(password));
    toplevel->setPublicProperty(
        credentials, frame.core()->internString(Nerith::aotValueToString(frame.rec(), frame.value(hostname))),
        entry->toValue());
    return kUndefinedValue;
}

TaggedValue Script_URLRequestDefaults::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::URLRequestDefaults::kClassId,
                                       Abc::Script_URLRequestDefaults::Global::Name::URLRequestDefaults,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
