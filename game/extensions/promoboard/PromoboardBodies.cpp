// The compiled bodies of Promoboard and PromoboardEvent: the one instance
// with its context, the requests made only where the plug-in is supported,
// and the status events turned into PromoboardEvents.
#include "PromoboardLibraryConstants.h"
#include "PromoboardLibraryGlue.h"
#include "game/extensions/support/ExtensionScripts.h"
#include "player/script/events/ClassDefinition.h"
#include "player/script/events/EventObject.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/VmString.h"

namespace PromoboardExtension::PromoboardLibraryAbc::Compiled {

namespace {

namespace Abc = PromoboardExtension::PromoboardLibraryAbc;
using namespace scriptbodies;

namespace PromoboardStatic = Abc::Promoboard::Static;
constexpr auto kInstance = Nerith::slotField<ScriptInstance*>(PromoboardStatic::kAnchor, PromoboardStatic::Offset::instance);
constexpr auto kExtContext = Nerith::slotField<ScriptInstance*>(PromoboardStatic::kAnchor, PromoboardStatic::Offset::extContext);
namespace EventStatic = Abc::PromoboardEvent::Static;
constexpr auto kEventNames =
    Nerith::slotField<ScriptInstance*>(EventStatic::kAnchor, EventStatic::Offset::EVENT_NAMES);

constexpr const char* kExtensionId = "com.promoboard.plugin.qor";

// The twelve event types, in declared order.
constexpr const char* kEventTypes[] = {
    "didFailToLoadInterstitial", "didClickInterstitial", "didCloseInterstitial",  "didDismissInterstitial",
    "didCacheInterstitial",      "didShowInterstitial",  "didFailToLoadMoreApps", "didClickMoreApps",
    "didCloseMoreApps",          "didDismissMoreApps",   "didCacheMoreApps",      "didShowMoreApps",
};

ScriptInstance* promoboardClass(CompiledFrame& frame) {
    return Nerith::scriptObjectOf(frame.getDefinition(Abc::Promoboard::kName));
}

TaggedValue text(CompiledFrame& frame, const char* characters) {
    return Nerith::stringValue(frame.text(characters));
}

bool manufacturerHas(CompiledFrame& frame, const char* part) {
    return extensionscripts::containsText(
        frame, extensionscripts::staticProperty(frame, "zarvo.system.Capabilities", "manufacturer"), part);
}

bool isAndroid(CompiledFrame& frame) {
    return manufacturerHas(frame, "Android");
}

bool isIOS(CompiledFrame& frame) {
    return manufacturerHas(frame, "iOS");
}

bool isPluginSupported(CompiledFrame& frame) {
    return (isAndroid(frame) || isIOS(frame)) && kExtContext.get(promoboardClass(frame)) != nullptr;
}

// extContext.call(name, args...)
template <class... A>
TaggedValue callExtension(CompiledFrame& frame, const char* name, A... args) {
    ScriptInstance* context = kExtContext.get(promoboardClass(frame));
    if (context == nullptr)
        Nerith::aotThrowNullReference(frame.env());
    return callPublic(frame, context->toValue(), "call", frame.text(name), args...);
}

TaggedValue nativeApplication(CompiledFrame& frame) {
    return extensionscripts::staticProperty(frame, "zarvo.desktop.NativeApplication", "nativeApplication");
}

// this.name as a bound method (the listeners are private).
TaggedValue method(CompiledFrame& frame, ScriptInstance* self, uint32_t name) {
    return frame.getProperty(name, self);
}

}  // namespace

// ---- PromoboardEvent ----

TaggedValue PromoboardEvent::constructor(ScriptInstance* self, String* type, String* location,
                                         MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, false, false);
    namespace Slots = Abc::PromoboardEvent::Instance;
    Nerith::slotField<String*, PlayerScript::EventObject>(Slots::kAnchor, Slots::Offset::location)
        .set(self, location);
    return kUndefinedValue;
}

TaggedValue PromoboardEvent::classInitializer(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    const auto first =
        Nerith::slotField<String*>(EventStatic::kAnchor, EventStatic::Offset::INTERSTITIAL_FAILED);
    constexpr uint32_t offsets[] = {
        EventStatic::Offset::INTERSTITIAL_FAILED, EventStatic::Offset::INTERSTITIAL_CLICKED,
        EventStatic::Offset::INTERSTITIAL_CLOSED, EventStatic::Offset::INTERSTITIAL_DISMISSED,
        EventStatic::Offset::INTERSTITIAL_CACHED, EventStatic::Offset::INTERSTITIAL_SHOWED,
        EventStatic::Offset::MOREAPPS_FAILED,     EventStatic::Offset::MOREAPPS_CLICKED,
        EventStatic::Offset::MOREAPPS_CLOSED,     EventStatic::Offset::MOREAPPS_DISMISSED,
        EventStatic::Offset::MOREAPPS_CACHED,     EventStatic::Offset::MOREAPPS_SHOWED,
    };
    TaggedValue names[std::size(kEventTypes)];
    for (size_t i = 0; i < std::size(kEventTypes); i++) {
        String* name = frame.text(kEventTypes[i]);
        Nerith::SlotField<String*>(first.offset() - EventStatic::Offset::INTERSTITIAL_FAILED + offsets[i])
            .set(cls, name);
        names[i] = Nerith::stringValue(name);
    }
    kEventNames.set(cls, Nerith::aotNewArray(frame.rec(), uint32_t(std::size(names)), names));
    return kUndefinedValue;
}

// for each name of EVENT_NAMES: if (event.code == name) return new
// PromoboardEvent(event.code, event.level); return null;
ScriptInstance* PromoboardEvent::static_wrap(ScriptInstance* cls, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    if (event == nullptr)
        Nerith::aotThrowNullReference(env);
    ScriptInstance* names = kEventNames.get(cls);
    const TaggedValue code = get(frame, event->toValue(), "code");
    const std::string codeText = utf8(frame, code);
    for (uint32_t i = 0; i < uint32_t(Nerith::aotToNumber(get(frame, names->toValue(), "length"))); i++) {
        if (codeText == utf8(frame, names->getIndexedProperty(i)))
            return Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Abc::PromoboardEvent::kName),
                                                          code, get(frame, event->toValue(), "level")));
    }
    return nullptr;
}

TaggedValue Script_PromoboardEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return PlayerScript::classbodies::defineOneClass(
        global, Abc::PromoboardEvent::kClassId, Abc::Script_PromoboardEvent::Global::Name::PromoboardEvent,
        {Abc::Referenced::Object, Abc::Referenced::Event}, env);
}

// ---- Promoboard ----

TaggedValue Promoboard::constructor(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    trace(frame, {text(frame, "Promoboard constructor() ")});
    ScriptInstance* cls = promoboardClass(frame);
    const TaggedValue context =
        extensionscripts::createExtensionContext(frame, kExtensionId, Nerith::kNullStringValue);
    kExtContext.set(cls, Nerith::isObjectValue(context) ? Nerith::scriptObjectOf(context) : nullptr);
    if (!Nerith::isObjectValue(context)) {
        trace(frame, {text(frame, "Promoboard constructor failure to create ext context!")});
        extensionscripts::throwError(frame,
                                     "Promoboard extension unable to be created -- Promoboard is only "
                                     "supported on iOS and Android platforms.");
    }
    trace(frame, {text(frame, "Promoboard constructor registering event listeners!")});
    callPublic(frame, context, "addEventListener", frame.text("status"),
               method(frame, self, Abc::Promoboard::Instance::Name::onStatus));
    const TaggedValue application = nativeApplication(frame);
    callPublic(frame, application, "addEventListener", frame.text("activate"),
               method(frame, self, Abc::Promoboard::Instance::Name::onActivate), false, 0, true);
    callPublic(frame, application, "addEventListener", frame.text("deactivate"),
               method(frame, self, Abc::Promoboard::Instance::Name::onDeactivate), false, 0, true);
    frame.callProperty(Abc::Promoboard::Instance::Name::onActivate, self->toValue(),
                       Nerith::kNullObjectValue);
    return kUndefinedValue;
}

TaggedValue Promoboard::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue Promoboard::onActivate(ScriptInstance*, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    trace(frame, {text(frame, "Promoboard onActivate()")});
    if (isAndroid(frame) && isPluginSupported(frame))
        callExtension(frame, "onActivate");
    return kUndefinedValue;
}

TaggedValue Promoboard::onDeactivate(ScriptInstance*, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    trace(frame, {text(frame, "Promoboard onDeactivate()")});
    if (isAndroid(frame) && isPluginSupported(frame))
        callExtension(frame, "onDeactivate");
    return kUndefinedValue;
}

TaggedValue Promoboard::init(ScriptInstance*, String* appID, String* appSignature, MethodEnv* env) {
    CompiledFrame frame(env);
    if (isPluginSupported(frame) && isIOS(frame))
        callExtension(frame, "init", appID, appSignature);
    return kUndefinedValue;
}

TaggedValue Promoboard::cacheInterstitial(ScriptInstance*, String* location, MethodEnv* env) {
    CompiledFrame frame(env);
    if (isPluginSupported(frame))
        callExtension(frame, "cacheInterstitial", location);
    return kUndefinedValue;
}

TaggedValue Promoboard::showInterstitial(ScriptInstance*, String* location, MethodEnv* env) {
    CompiledFrame frame(env);
    if (isPluginSupported(frame))
        callExtension(frame, "showInterstitial", location);
    return kUndefinedValue;
}

bool Promoboard::hasCachedInterstitial(ScriptInstance*, String* location, MethodEnv* env) {
    CompiledFrame frame(env);
    return isPluginSupported(frame) &&
           Nerith::aotToBoolean(callExtension(frame, "hasCachedInterstitial", location));
}

TaggedValue Promoboard::cacheMoreApps(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    if (isPluginSupported(frame))
        callExtension(frame, "cacheMoreApps");
    return kUndefinedValue;
}

TaggedValue Promoboard::showMoreApps(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    if (isPluginSupported(frame))
        callExtension(frame, "showMoreApps");
    return kUndefinedValue;
}

bool Promoboard::hasCachedMoreApps(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return isPluginSupported(frame) && Nerith::aotToBoolean(callExtension(frame, "hasCachedMoreApps"));
}

TaggedValue Promoboard::forceOrientation(ScriptInstance*, String* orientation, MethodEnv* env) {
    CompiledFrame frame(env);
    if (isPluginSupported(frame))
        callExtension(frame, "forceOrientation", orientation);
    return kUndefinedValue;
}

TaggedValue Promoboard::onStatus(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    if (event == nullptr)
        Nerith::aotThrowNullReference(env);
    trace(frame, {text(frame, "Promoboard onStatus() "), get(frame, event->toValue(), "type")});
    const TaggedValue wrapped =
        callPublic(frame, frame.getDefinition(Abc::PromoboardEvent::kName), "wrap", event);
    if (Nerith::isObjectValue(wrapped))
        callPublic(frame, self->toValue(), "dispatchEvent", wrapped);
    return kUndefinedValue;
}

TaggedValue Promoboard::dispose(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    trace(frame, {text(frame, "Promoboard dispose() ")});
    const TaggedValue application = nativeApplication(frame);
    callPublic(frame, application, "removeEventListener", frame.text("activate"),
               method(frame, self, Abc::Promoboard::Instance::Name::onActivate));
    callPublic(frame, application, "removeEventListener", frame.text("deactivate"),
               method(frame, self, Abc::Promoboard::Instance::Name::onDeactivate));
    ScriptInstance* context = kExtContext.get(promoboardClass(frame));
    if (context == nullptr)
        Nerith::aotThrowNullReference(env);
    callPublic(frame, context->toValue(), "dispose");
    return kUndefinedValue;
}

// if (instance == null) instance = new Promoboard(new SingletonEnforcer());
// return instance;
ScriptInstance* Promoboard::static_getInstance(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    if (kInstance.get(cls) == nullptr) {
        const TaggedValue enforcer = frame.construct(frame.getDefinition(Abc::SingletonEnforcer::kName));
        kInstance.set(cls, Nerith::scriptObjectOf(
                               frame.construct(frame.getDefinition(Abc::Promoboard::kName), enforcer)));
    }
    return kInstance.get(cls);
}

bool Promoboard::static_isAndroid(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return isAndroid(frame);
}

bool Promoboard::static_isIOS(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return isIOS(frame);
}

bool Promoboard::static_isPluginSupported(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return isPluginSupported(frame);
}

TaggedValue SingletonEnforcer::constructor(ScriptInstance* self, MethodEnv* env) {
    return constructBase(self, env);
}

TaggedValue SingletonEnforcer::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue Script_Promoboard::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    PlayerScript::definePlayerClass(frame, global, Abc::Promoboard::kClassId,
                                    Abc::Script_Promoboard::Global::Name::Promoboard,
                                    {Abc::Referenced::Object, Abc::Referenced::EventDispatcher});
    PlayerScript::definePlayerClass(frame, global, Abc::SingletonEnforcer::kClassId,
                                    Abc::Script_Promoboard::Global::Name::SingletonEnforcer,
                                    {Abc::Referenced::Object});
    return kUndefinedValue;
}

}  // namespace PromoboardExtension::PromoboardLibraryAbc::Compiled
