#include "player/script/events/EventBodySupport.h"

#include "PlayerLibraryConstants.h"
#include "vm/exec/CompiledBody.h"
#include "vm/strings/VmString.h"

namespace PlayerScript::eventbodies {

namespace {

// The class name and at most the twenty-two properties of the widest
// event (TouchEvent).
constexpr uint32_t kMaxFormatArguments = 23;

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

void storeConstants(Nerith::CompiledFrame& frame, Nerith::ScriptInstance* classObject,
                    std::initializer_list<StringConstant> constants) {
    for (const StringConstant& constant : constants)
        constant.slot.set(classObject, frame.text(constant.text));
}

}  // namespace PlayerScript::eventbodies
