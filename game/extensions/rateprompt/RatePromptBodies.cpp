// The compiled bodies of RatePrompt, RatePromptEvent and the library's
// root class: the one instance made by create, its context and the
// requests by function name, and the status events turned into
// RatePromptEvents.
#include "RatePromptLibraryConstants.h"
#include "RatePromptLibraryGlue.h"
#include "game/extensions/support/ExtensionScripts.h"
#include "player/script/events/EventDispatcherObject.h"
#include "vm/core/Toplevel.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/VmString.h"

namespace RatePromptExtension::RatePromptLibraryAbc::Compiled {

namespace {

namespace Abc = RatePromptExtension::RatePromptLibraryAbc;
using namespace scriptbodies;
using extensionscripts::throwError;

namespace RatePromptStatic = Abc::RatePrompt::Static;
constexpr auto kVersion = Nerith::slotField<String*>(RatePromptStatic::kAnchor, RatePromptStatic::Offset::VERSION);
constexpr auto kInstance = Nerith::slotField<ScriptInstance*>(RatePromptStatic::kAnchor, RatePromptStatic::Offset::_instance);
constexpr auto kIsCreating = Nerith::slotField<bool>(RatePromptStatic::kAnchor, RatePromptStatic::Offset::_isCreating);
// The engine part of a script subclass of EventDispatcher, named for its
// slots, which follow it.
struct DispatcherSlots final : PlayerScript::EventDispatcherObject {
    static constexpr uint32_t kScriptSlotOffset =
        Nerith::compiledbody::alignSlotArea(sizeof(PlayerScript::EventDispatcherObject));
};
namespace RatePromptSlots = Abc::RatePrompt::Instance;
constexpr auto kExtContext =
    Nerith::slotField<ScriptInstance*, DispatcherSlots>(RatePromptSlots::kAnchor, RatePromptSlots::Offset::extContext);
constexpr auto kAppId = Nerith::slotField<String*, DispatcherSlots>(RatePromptSlots::kAnchor, RatePromptSlots::Offset::appId);

constexpr const char* kExtensionId = "com.lanternplay.extensions.RatePrompt";

ScriptInstance* ratePromptClass(CompiledFrame& frame) {
    return Nerith::scriptObjectOf(frame.getDefinition(Abc::RatePrompt::kName));
}

// extContext.call(name, args...); TypeError 1009 without a context.
template <class... A>
TaggedValue callExtension(CompiledFrame& frame, ScriptInstance* self, const char* name, A... args) {
    ScriptInstance* context = kExtContext.get(self);
    if (context == nullptr)
        Nerith::aotThrowNullReference(frame.env());
    return callPublic(frame, context->toValue(), "call", frame.text(name), args...);
}

bool askExtension(CompiledFrame& frame, ScriptInstance* self, const char* name) {
    return Nerith::aotToBoolean(callExtension(frame, self, name));
}

bool isEmpty(String* text) {
    return text == nullptr || text->length() == 0;
}

}  // namespace

// ---- RatePromptEvent ----

TaggedValue RatePromptEvent::constructor(ScriptInstance* self, String* type, bool bubbles, bool cancelable,
                                         MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    return kUndefinedValue;
}

TaggedValue RatePromptEvent::classInitializer(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace EventStatic = Abc::RatePromptEvent::Static;
    extensionscripts::storeTexts<EventStatic::kAnchor>(
        frame, cls,
        {{EventStatic::Offset::RATE_SELECTED, "RATE_SELECTED"},
         {EventStatic::Offset::NEVER_SELECTED, "NEVER_SELECTED"},
         {EventStatic::Offset::LATER_SELECTED, "LATER_SELECTED"},
         {EventStatic::Offset::PROMPT_DISPLAYED, "PROMPT_DISPLAYED"},
         {EventStatic::Offset::NETWORK_UNAVAILABLE, "NETWORK_UNAVAILABLE"}});
    return kUndefinedValue;
}

// return new RatePromptEvent(type, bubbles, cancelable);
ScriptInstance* RatePromptEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue value = self->toValue();
    return Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Abc::RatePromptEvent::kName),
                                                  get(frame, value, "type"), get(frame, value, "bubbles"),
                                                  get(frame, value, "cancelable")));
}

String* RatePromptEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::aotCoerceToString(
        frame.rec(), extensionscripts::formatEvent(frame, self, "RatePromptEvent",
                                                   {"type", "bubbles", "cancelable", "eventPhase"}));
}

TaggedValue Script_RatePromptEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return PlayerScript::classbodies::defineOneClassByNames(
        global, Abc::RatePromptEvent::kClassId, Abc::Script_RatePromptEvent::Global::Name::RatePromptEvent,
        {"zarvo.events.Event"}, env);
}

// ---- RatePrompt ----

TaggedValue RatePrompt::constructor(ScriptInstance* self, String* iosAppId, String* title, String* message,
                                    String* rateNowLabel, String* declineLabel, String* neverAgainlabel,
                                    int32_t minLaunchesTilPrompt, int32_t minEventsTilPrompt,
                                    int32_t minDaysTilPrompt, int32_t coolDownDays, MethodEnv* env) {
    CompiledFrame frame(env);
    kExtContext.set(self, nullptr);
    kAppId.set(self, nullptr);
    frame.constructSuper(self);
    if (!kIsCreating.get(ratePromptClass(frame)))
        throwError(frame, "Use RatePrompt.create() instead of 'new RatePrompt()'.");
    frame.callProperty(RatePromptSlots::Name::initContext, self->toValue());
    kAppId.set(self,
               !isEmpty(iosAppId)
                   ? iosAppId
                   : Nerith::aotCoerceToString(
                         frame.rec(), get(frame,
                                          extensionscripts::staticProperty(
                                              frame, "zarvo.desktop.NativeApplication", "nativeApplication"),
                                          "applicationID")));
    bool failed = false;
    extensionscripts::catchingErrors(
        frame,
        [&] {
            callExtension(frame, self, "ffiInitRatePrompt", title, message, rateNowLabel, declineLabel,
                          neverAgainlabel, minLaunchesTilPrompt, minEventsTilPrompt, minDaysTilPrompt,
                          coolDownDays, kAppId.get(self));
        },
        [&] { failed = true; });
    if (failed)
        throwError(frame, "Error initializing RatePrompt protocol.");
    return kUndefinedValue;
}

TaggedValue RatePrompt::classInitializer(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    kVersion.set(cls, frame.text("1.0.11"));
    return kUndefinedValue;
}

TaggedValue RatePrompt::setAutoPrompt(ScriptInstance* self, bool useAutoPrompt, MethodEnv* env) {
    CompiledFrame frame(env);
    callExtension(frame, self, "ffiSetAutoPrompt", useAutoPrompt);
    return kUndefinedValue;
}

TaggedValue RatePrompt::useTestMode(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    callExtension(frame, self, "ffiUseTestMode");
    return kUndefinedValue;
}

TaggedValue RatePrompt::useAmazonAppStore(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    extensionscripts::catchingErrors(
        frame, [&] { callExtension(frame, self, "ffiUseAmazonRateURL"); },
        [&] { trace(frame, {Nerith::stringValue(frame.text("Amazon App Store not available on iOS."))}); });
    return kUndefinedValue;
}

bool RatePrompt::onLaunch(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return askExtension(frame, self, "ffiOnLaunch");
}

TaggedValue RatePrompt::showRatingPrompt(ScriptInstance* self, String* title, String* message,
                                         String* rateNowLabel, String* declineLabel, String* neverAgainLabel,
                                         MethodEnv* env) {
    CompiledFrame frame(env);
    callExtension(frame, self, "ffiShowPrompt", title, message, rateNowLabel, declineLabel, neverAgainLabel);
    return kUndefinedValue;
}

bool RatePrompt::areRatingConditionsMet(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return askExtension(frame, self, "ffiAreRatingConditionsMet");
}

bool RatePrompt::didRateCurrentVersion(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return askExtension(frame, self, "ffiDidRateCurrentVersion");
}

bool RatePrompt::incrementEventCount(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return askExtension(frame, self, "ffiIncrementEventCount");
}

TaggedValue RatePrompt::resetConditions(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    callExtension(frame, self, "ffiResetConditions");
    return kUndefinedValue;
}

// dispatchEvent(new RatePromptEvent(event.code));
TaggedValue RatePrompt::onExtStatus(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    if (event == nullptr)
        Nerith::aotThrowNullReference(env);
    const TaggedValue made = frame.construct(frame.getDefinition(Abc::RatePromptEvent::kName),
                                             get(frame, event->toValue(), "code"));
    callPublic(frame, self->toValue(), "dispatchEvent", made);
    return kUndefinedValue;
}

TaggedValue RatePrompt::initContext(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    if (kExtContext.get(self) != nullptr)
        return kUndefinedValue;
    TaggedValue context = Nerith::kNullObjectValue;
    bool failed = false;
    extensionscripts::catchingErrors(
        frame,
        [&] {
            context = extensionscripts::createExtensionContext(
                frame, kExtensionId, Nerith::stringValue(frame.core()->emptyString()));
        },
        [&] { failed = true; });
    if (failed)
        throwError(frame, "Could not create ExtensionContext");
    if (!Nerith::isObjectValue(context))
        throwError(frame, "Failed creating RatePrompt Extension Context.");
    kExtContext.set(self, Nerith::scriptObjectOf(context));
    callPublic(frame, context, "addEventListener", frame.text("status"),
               frame.getProperty(RatePromptSlots::Name::onExtStatus, self));
    return kUndefinedValue;
}

bool RatePrompt::static_isSupported(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return true;
}

ScriptInstance* RatePrompt::static_create(ScriptInstance* cls, String* iosAppId, String* title,
                                          String* message, String* rateNowLabel, String* declineLabel,
                                          String* neverAgainlabel, int32_t minLaunchesTilPrompt,
                                          int32_t minEventsTilPrompt, int32_t minDaysTilPrompt,
                                          int32_t coolDownDays, MethodEnv* env) {
    CompiledFrame frame(env);
    if (kInstance.get(cls) != nullptr)
        throwError(frame, "RatePrompt already initiated; use RatePrompt.ratePrompt to get instance.");
    if (isEmpty(iosAppId))
        iosAppId = frame.core()->emptyString();
    kIsCreating.set(cls, true);
    const TaggedValue made =
        frame.construct(cls->toValue(), iosAppId, title, message, rateNowLabel, declineLabel, neverAgainlabel,
                        minLaunchesTilPrompt, minEventsTilPrompt, minDaysTilPrompt, coolDownDays);
    kInstance.set(cls, Nerith::scriptObjectOf(made));
    kIsCreating.set(cls, false);
    return kInstance.get(cls);
}

ScriptInstance* RatePrompt::static_get_ratePrompt(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    if (kInstance.get(cls) == nullptr)
        throwError(frame, "RatePrompt not initialized; call RatePrompt.create() first.");
    return kInstance.get(cls);
}

TaggedValue Script_RatePrompt::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return PlayerScript::classbodies::defineOneClassByNames(global, Abc::RatePrompt::kClassId,
                                                            Abc::Script_RatePrompt::Global::Name::RatePrompt,
                                                            {"zarvo.events.EventDispatcher"}, env);
}

// ---- The library's root class ----

EXTENSION_LIBRARY_ROOT_BODIES(
    _ad6dfab3ae5bf9f9889f86eb5a198e7c09e335676d7a9dcbdf1f307de98fdd3a_zarvo_display_Sprite,
    Script_RatePromptRoot)

}  // namespace RatePromptExtension::RatePromptLibraryAbc::Compiled
