// The compiled bodies of DataEvent: a TextEvent whose data is its text,
// read and written through TextEvent's own field (an override of text in a
// further subclass is not used).
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/events/EventBodySupport.h"
#include "player/script/events/TextEventObject.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace eventnames;

constexpr auto kDataText = Nerith::slotField<Nerith::String*, TextEventObject>(
    Abc::TextEvent::Instance::kAnchor, Abc::TextEvent::Instance::Offset::m_text);

}  // namespace

TaggedValue DataEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles, bool cancelable,
                                   Nerith::String* data, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable, data);
    return kUndefinedValue;
}

TaggedValue DataEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::DataEvent::Static;
    return eventbodies::storeConstants(
        self, env, Nerith::slotField<Nerith::String*>(Static::kAnchor, 0),
        {{Static::Offset::DATA, "data"}, {Static::Offset::UPLOAD_COMPLETE_DATA, "uploadCompleteData"}});
}

ScriptInstance* DataEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return eventbodies::cloneEvent(frame, self, Abc::DataEvent::kName,
                                   {frame.getProperty(Abc::DataEvent::Instance::Name::data, self)});
}

Nerith::String* DataEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "DataEvent", {"type", "bubbles", "cancelable", "eventPhase", "data"});
}

FIELD_PROPERTY(DataEvent, data, Nerith::String*, kDataText)

TaggedValue Script_DataEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::DataEvent::kClassId, Abc::Script_DataEvent::Global::Name::DataEvent,
        {Abc::Referenced::Object, Abc::Event::kName, Abc::TextEvent::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
