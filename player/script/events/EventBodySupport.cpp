#include "player/script/events/EventBodySupport.h"

#include "PlayerLibraryConstants.h"
#include "vm/exec/CompiledBody.h"
#include "vm/strings/VmString.h"

namespace PlayerScript::eventbodies {

namespace {

// The class name and at most the eleven properties of the widest event.
constexpr uint32_t kMaxFormatArguments = 16;

}  // namespace

Nerith::String* formatEvent(Nerith::CompiledFrame& frame, Nerith::ScriptInstance* self, const char* className,
                            std::initializer_list<const char*> names) {
    Nerith::TaggedValue argv[kMaxFormatArguments + 1] = {self->toValue(),
                                                         Nerith::stringValue(frame.text(className))};
    uint32_t argc = 1;
    for (const char* name : names)
        argv[++argc] = Nerith::stringValue(frame.text(name));
    const Nerith::TaggedValue text = Nerith::aotCallProperty(
        frame.rec(), frame.name(PlayerLibraryAbc::Event::Instance::Name::formatToString), argc, argv);
    return Nerith::aotCoerceToString(frame.rec(), text);
}

void storeConstants(Nerith::CompiledFrame& frame, Nerith::ScriptInstance* classObject,
                    std::initializer_list<StringConstant> constants) {
    for (const StringConstant& constant : constants)
        constant.slot.set(classObject, frame.text(constant.text));
}

}  // namespace PlayerScript::eventbodies
