// The compiled bodies of URLRequest, URLRequestHeader, URLRequestMethod and
// URLLoaderDataFormat, and the script initializers that define them.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "net/SecurityContext.h"
#include "net/script/URLRequestObject.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EventBodySupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/VmString.h"
#include "vm/types/Traits.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

template <uint32_t Offset>
consteval auto constant() {
    return Nerith::slotField<Nerith::String*>(Abc::SlotAnchor::PlainClass, Offset);
}

namespace HeaderSlots = Abc::URLRequestHeader::Instance;
constexpr auto kHeaderName =
    Nerith::slotField<Nerith::String*>(HeaderSlots::kAnchor, HeaderSlots::Offset::name);
constexpr auto kHeaderValue =
    Nerith::slotField<Nerith::String*>(HeaderSlots::kAnchor, HeaderSlots::Offset::value);
constexpr auto kInvalidParamError = Nerith::slotField<uint32_t, URLRequestClass>(
    Abc::URLRequest::Static::kAnchor, Abc::URLRequest::Static::Offset::kInvalidParamError);

namespace RequestNames = Abc::URLRequest::Instance::Name;

URLRequestObject* request(ScriptInstance* self) {
    return static_cast<URLRequestObject*>(self);
}

// One or more of the characters 0x21, 0x23..0x26, 0x2A, 0x2B, 0x2D, 0x2E,
// 0x30..0x39, 0x41..0x5A and 0x5E..0x7A: what the setter's pattern
// ^(\x21|[\x23-\x26]|\x2A|\x2B|\x2D|\x2E|[\x30-\x39]|[\x41-\x5A]|[\x5E-\x7A])+$
// accepts. Null is tested as the text "null", as the pattern's test reads it.
bool isHttpToken(const Nerith::String* value) {
    if (value == nullptr)
        return true;
    if (value->length() == 0)
        return false;
    for (int32_t i = 0; i < value->length(); i++) {
        const char16_t unit = value->charAt(i);
        const bool accepted = unit == 0x21 || (unit >= 0x23 && unit <= 0x26) || unit == 0x2A ||
                              unit == 0x2B || unit == 0x2D || unit == 0x2E ||
                              (unit >= 0x30 && unit <= 0x39) || (unit >= 0x41 && unit <= 0x5A) ||
                              (unit >= 0x5E && unit <= 0x7A);
        if (!accepted)
            return false;
    }
    return true;
}

bool isPlayerClassInstance(CompiledFrame& frame, TaggedValue value, uint32_t classId) {
    if (!Nerith::isObjectValue(value) || Nerith::isNullOrUndefined(value))
        return false;
    Nerith::ClassClosure* cls = static_cast<PlayerToplevel*>(frame.toplevel())->playerClass(classId);
    return Nerith::scriptObjectOf(value)->traits()->subtypeof(cls->instanceTraits());
}

}  // namespace

// ---- URLRequestHeader ----

// super(); this.name = name; this.value = value;
TaggedValue URLRequestHeader::constructor(ScriptInstance* self, Nerith::String* name, Nerith::String* value,
                                          MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kHeaderName.set(self, name);
    kHeaderValue.set(self, value);
    return kUndefinedValue;
}

TaggedValue URLRequestHeader::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_URLRequestHeader::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::URLRequestHeader::kClassId,
                                       Abc::Script_URLRequestHeader::Global::Name::URLRequestHeader,
                                       {Abc::Referenced::Object}, env);
}

// ---- URLRequestMethod ----

TaggedValue URLRequestMethod::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue URLRequestMethod::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Offset = Abc::URLRequestMethod::Static::Offset;
    eventbodies::storeConstants(frame, self,
                                {{constant<Offset::POST>(), "POST"},
                                 {constant<Offset::GET>(), "GET"},
                                 {constant<Offset::PUT>(), "PUT"},
                                 {constant<Offset::DELETE>(), "DELETE"},
                                 {constant<Offset::HEAD>(), "HEAD"},
                                 {constant<Offset::OPTIONS>(), "OPTIONS"}});
    return kUndefinedValue;
}

TaggedValue Script_URLRequestMethod::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::URLRequestMethod::kClassId,
                                       Abc::Script_URLRequestMethod::Global::Name::URLRequestMethod,
                                       {Abc::Referenced::Object}, env);
}

// ---- URLLoaderDataFormat ----

TaggedValue URLLoaderDataFormat::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue URLLoaderDataFormat::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Offset = Abc::URLLoaderDataFormat::Static::Offset;
    eventbodies::storeConstants(frame, self,
                                {{constant<Offset::TEXT>(), "text"},
                                 {constant<Offset::BINARY>(), "binary"},
                                 {constant<Offset::VARIABLES>(), "variables"}});
    return kUndefinedValue;
}

TaggedValue Script_URLLoaderDataFormat::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::URLLoaderDataFormat::kClassId,
                                       Abc::Script_URLLoaderDataFormat::Global::Name::URLLoaderDataFormat,
                                       {Abc::Referenced::Object}, env);
}

// ---- URLRequest ----

// The engine part first (defaults, privilege); then
// if (url != null) this.url = url; this.requestHeaders = [];
TaggedValue URLRequest::constructor(ScriptInstance* self, Nerith::String* url, MethodEnv* env) {
    CompiledFrame frame(env);
    request(self)->initialize();
    frame.constructSuper(self);
    if (url != nullptr)
        request(self)->set_url(url);
    Nerith::ArrayObject* headers = Nerith::ArrayClass::ofToplevel(frame.toplevel())->newArray();
    frame.callSetter<ScriptInstance*>(RequestNames::requestHeaders, self, headers);
    return kUndefinedValue;
}

TaggedValue URLRequest::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kInvalidParamError.set(self, Nerith::kErrorInvalidParameter);
    return kUndefinedValue;
}

// if (!/^(...)+$/.test(value)) Error.throwError(ArgumentError, kInvalidParamError);
// setMethod(value);
TaggedValue URLRequest::set_method(ScriptInstance* self, Nerith::String* value, MethodEnv* env) {
    CompiledFrame frame(env);
    if (!isHttpToken(value))
        static_cast<PlayerToplevel*>(frame.toplevel())
            ->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, Nerith::kErrorInvalidParameter);
    request(self)->setMethod(value);
    return kUndefinedValue;
}

// setRequestHeaders(value == null ? null : value.filter(filterRequestHeaders));
TaggedValue URLRequest::set_requestHeaders(ScriptInstance* self, ScriptInstance* value, MethodEnv* env) {
    CompiledFrame frame(env);
    if (value == nullptr) {
        request(self)->setRequestHeaders(nullptr);
        return kUndefinedValue;
    }
    const TaggedValue filter = frame.getProperty(RequestNames::filterRequestHeaders, self);
    ScriptInstance* copy =
        Nerith::ArrayClass::ofToplevel(frame.toplevel())
            ->_filter(value->toValue(), Nerith::scriptObjectOf(filter), Nerith::kNullObjectValue);
    request(self)->setRequestHeaders(copy);
    return kUndefinedValue;
}

// if (value < 0) Error.throwError(RangeError, 2006); _SetIdleTimeout(value);
TaggedValue URLRequest::set_idleTimeout(ScriptInstance* self, double value, MethodEnv* env) {
    CompiledFrame frame(env);
    if (value < 0)
        static_cast<PlayerToplevel*>(frame.toplevel())
            ->throwPlayerErrorOfClass(Nerith::kBuiltinClassRangeError, Nerith::kErrorIndexOutOfBounds);
    request(self)->_SetIdleTimeout(value);
    return kUndefinedValue;
}

bool URLRequest::shouldFilterHTTPHeader(ScriptInstance*, Nerith::String*, MethodEnv* env) {
    CompiledFrame frame(env);
    return false;
}

// try {
//     if (item is URLRequestHeader && item.name.toLowerCase() == "user-agent") {
//         this.userAgent = item.value;
//         return false;
//     }
//     return true;
// } catch (e:*) { return true; }
bool URLRequest::filterRequestHeaders(ScriptInstance* self, TaggedValue item, int32_t, ScriptInstance*,
                                      MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::tryCatch(
        frame, {{0, 0}},
        [&] {
            if (!isPlayerClassInstance(frame, item, Abc::URLRequestHeader::kClassId))
                return true;
            ScriptInstance* header = Nerith::scriptObjectOf(item);
            Nerith::String* name = kHeaderName.get(header);
            if (name == nullptr)
                Nerith::aotThrowNullReference(env);
            if (!name->toLowerCase()->equalsLatin1("user-agent"))
                return true;
            request(self)->set_userAgent(kHeaderValue.get(header));
            return false;
        },
        [](const Nerith::Caught&) { return true; });
}

TaggedValue Script_URLRequest::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::URLRequest::kClassId,
                                       Abc::Script_URLRequest::Global::Name::URLRequest,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
