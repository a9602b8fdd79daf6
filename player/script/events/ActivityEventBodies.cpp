// The compiled bodies of ActivityEvent and FullScreenEvent: flags stored by
// their constructors and read through getters.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/events/EventBodySupport.h"
#include "player/script/events/EventObject.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace eventnames;

namespace ActivitySlots = Abc::ActivityEvent::Instance;
constexpr auto kActivating =
    Nerith::slotField<bool, EventObject>(ActivitySlots::kAnchor, ActivitySlots::Offset::m_activating);
namespace FullScreenSlots = Abc::FullScreenEvent::Instance;
constexpr auto kFullScreen =
    Nerith::slotField<bool, EventObject>(FullScreenSlots::kAnchor, FullScreenSlots::Offset::m_fullScreen);
constexpr auto kInteractive =
    Nerith::slotField<bool, EventObject>(FullScreenSlots::kAnchor, FullScreenSlots::Offset::m_interactive);

}  // namespace

// ---- ActivityEvent ----

TaggedValue ActivityEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles,
                                       bool cancelable, bool activating, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kActivating.set(self, activating);
    return kUndefinedValue;
}

TaggedValue ActivityEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::ActivityEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<Nerith::String*>(Static::kAnchor, 0),
                                       {{Static::Offset::ACTIVITY, "activity"}});
}

ScriptInstance* ActivityEvent::clone(ScriptInstance* self, MethodEnv* env) {
    return eventbodies::cloneFields(self, env, Abc::ActivityEvent::kName, kActivating);
}

Nerith::String* ActivityEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return eventbodies::formatEvent(frame, self, "ActivityEvent",
                                    {"type", "bubbles", "cancelable", "eventPhase", "activating"});
}

FIELD_PROPERTY(ActivityEvent, activating, bool, kActivating)

TaggedValue Script_ActivityEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::ActivityEvent::kClassId,
                                         Abc::Script_ActivityEvent::Global::Name::ActivityEvent, env);
}

// ---- FullScreenEvent ----

// super(type, bubbles, cancelable, false); then the two flags.
TaggedValue FullScreenEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles,
                                         bool cancelable, bool fullScreen, bool interactive, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable, false);
    kFullScreen.set(self, fullScreen);
    kInteractive.set(self, interactive);
    return kUndefinedValue;
}

TaggedValue FullScreenEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::FullScreenEvent::Static;
    return eventbodies::storeConstants(
        self, env, Nerith::slotField<Nerith::String*>(Static::kAnchor, 0),
        {{Static::Offset::FULL_SCREEN, "fullScreen"},
         {Static::Offset::FULL_SCREEN_INTERACTIVE_ACCEPTED, "fullScreenInteractiveAccepted"}});
}

// The flags, not `activating`.
ScriptInstance* FullScreenEvent::clone(ScriptInstance* self, MethodEnv* env) {
    return eventbodies::cloneFields(self, env, Abc::FullScreenEvent::kName, kFullScreen, kInteractive);
}

Nerith::String* FullScreenEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return eventbodies::formatEvent(
        frame, self, "FullScreenEvent",
        {"type", "bubbles", "cancelable", "eventPhase", "fullScreen", "interactive"});
}

FIELD_GETTER(FullScreenEvent, fullScreen, bool, kFullScreen)

FIELD_GETTER(FullScreenEvent, interactive, bool, kInteractive)

TaggedValue Script_FullScreenEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::FullScreenEvent::kClassId, Abc::Script_FullScreenEvent::Global::Name::FullScreenEvent,
        {Abc::Referenced::Object, Abc::Event::kName, Abc::ActivityEvent::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
