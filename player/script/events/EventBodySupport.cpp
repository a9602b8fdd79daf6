#include "player/script/events/EventBodySupport.h"

#include "PlayerLibraryConstants.h"
#include "player/script/ClassBodies.h"
#include "vm/exec/CompiledBody.h"
#include "vm/strings/VmString.h"

namespace PlayerScript::eventbodies {

namespace {

// The class name and at most the twenty-two properties of the widest
// event (TouchEvent).
constexpr uint32_t kMaxFormatArguments = 23;
// The three of Event and the values of the widest event class.
constexpr uint32_t kMaxCloneArguments = 16;

}  // namespace

Nerith::String* formatEvent(Nerith::CompiledFrame& frame, Nerith::ScriptInstance* self, const char* className,
                            std::initializer_list<const char*> names) {
    Nerith::TaggedValue argv[kMaxFormatArguments + 1] = {self->toValue(),
                                                         Nerith::stringValue(frame.text(className))};
    // The call's count takes the receiver in.
    uint32_t count = 2;
    for (const char* name : names)
        argv[count++] = Nerith::stringValue(frame.text(name));
    const Nerith::TaggedValue text = Nerith::aotCallProperty(
        frame.rec(), frame.name(PlayerLibraryAbc::Event::Instance::Name::formatToString), count, argv);
    return Nerith::aotCoerceToString(frame.rec(), text);
}

Nerith::TaggedValue storeConstants(Nerith::ScriptInstance* classObject, Nerith::MethodEnv* env,
                                   Nerith::SlotField<Nerith::String*> area,
                                   std::initializer_list<StringConstant> constants) {
    Nerith::CompiledFrame frame(env);
    for (const StringConstant& constant : constants)
        Nerith::SlotField<Nerith::String*>(area.offset() + constant.offset)
            .set(classObject, frame.text(constant.text));
    return Nerith::kUndefinedValue;
}

Nerith::ScriptInstance* cloneEvent(Nerith::CompiledFrame& frame, Nerith::ScriptInstance* self,
                                   uint32_t className, std::initializer_list<Nerith::TaggedValue> extra) {
    namespace Name = PlayerLibraryAbc::Event::Instance::Name;
    const Nerith::TaggedValue cls = frame.getDefinition(className);
    // The call's count takes the class in.
    Nerith::TaggedValue argv[kMaxCloneArguments + 1] = {cls, frame.getProperty(Name::type, self),
                                                        frame.getProperty(Name::bubbles, self),
                                                        frame.getProperty(Name::cancelable, self)};
    uint32_t count = 4;
    for (Nerith::TaggedValue value : extra)
        argv[count++] = value;
    return Nerith::scriptObjectOf(Nerith::aotConstruct(frame.rec(), cls, count, argv));
}

Nerith::TaggedValue defineEventClass(Nerith::ScriptInstance* global, uint32_t classId, uint32_t bindName,
                                     Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(global, classId, bindName,
                                       {PlayerLibraryAbc::Referenced::Object, PlayerLibraryAbc::Event::kName},
                                       env);
}

}  // namespace PlayerScript::eventbodies
