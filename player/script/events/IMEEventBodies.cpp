// The compiled bodies of IMEEvent, a TextEvent with the input-method client
// that composes, and of the client's interface.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/events/EventBodySupport.h"
#include "player/script/events/EventObject.h"
#include "player/script/events/TextEventObject.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace eventnames;
namespace ImeSlots = Abc::IMEEvent::Instance;

constexpr auto kImeClient =
    Nerith::slotField<ScriptInstance*, TextEventObject>(ImeSlots::kAnchor, ImeSlots::Offset::m_imeClient);

}  // namespace

TaggedValue IMEEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles, bool cancelable,
                                  Nerith::String* text, ScriptInstance* imeClient, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable, text);
    kImeClient.set(self, imeClient);
    return kUndefinedValue;
}

TaggedValue IMEEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::IMEEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<Nerith::String*>(Static::kAnchor, 0),
                                       {{Static::Offset::IME_COMPOSITION, "imeComposition"},
                                        {Static::Offset::IME_START_COMPOSITION, "imeStartComposition"}});
}

// The client and the text go to the copy; unlike TextEvent's clone, no
// engine-side text record does.
ScriptInstance* IMEEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace EventName = Abc::Event::Instance::Name;
    return Nerith::scriptObjectOf(frame.construct(
        frame.getDefinition(Abc::IMEEvent::kName), frame.getProperty(EventName::type, self),
        frame.getProperty(EventName::bubbles, self), frame.getProperty(EventName::cancelable, self),
        frame.getProperty(Abc::TextEvent::Instance::Name::text, self), kImeClient.get(self)));
}

Nerith::String* IMEEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "IMEEvent",
                       {"type", "bubbles", "cancelable", "eventPhase", "text", "imeClient"});
}

FIELD_PROPERTY(IMEEvent, imeClient, ScriptInstance*, kImeClient)

TaggedValue Script_IMEEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::IMEEvent::kClassId, Abc::Script_IMEEvent::Global::Name::IMEEvent,
        {Abc::Referenced::Object, Abc::Event::kName, Abc::TextEvent::kName}, env);
}

TaggedValue IIMEClient::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_IIMEClient::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::IIMEClient::kClassId,
                                       Abc::Script_IIMEClient::Global::Name::IIMEClient, {}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
