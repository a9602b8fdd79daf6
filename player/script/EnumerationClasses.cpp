#include "player/script/EnumerationClasses.h"

#include "PlayerLibraryConstants.h"
#include "player/script/ClassBodies.h"
#include "vm/exec/CompiledBody.h"
#include "vm/exec/CompiledBodySlots.h"

namespace PlayerScript::enumerations {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;

}  // namespace

// The constants' offsets count from a plain class object's slot area, as
// the generated header gives them.
Nerith::TaggedValue storeConstants(Nerith::ScriptInstance* classObject, Nerith::MethodEnv* env,
                                   std::initializer_list<StringConstant> constants) {
    Nerith::CompiledFrame frame(env);
    for (const StringConstant& constant : constants)
        Nerith::SlotField<Nerith::String*>(Nerith::compiledbody::kPlainClassSlotStart + constant.offset)
            .set(classObject, frame.text(constant.text));
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue storeConstants(Nerith::ScriptInstance* classObject, Nerith::MethodEnv* env,
                                   std::initializer_list<NumberConstant> constants) {
    Nerith::CompiledFrame frame(env);
    for (const NumberConstant& constant : constants)
        Nerith::SlotField<uint32_t>(Nerith::compiledbody::kPlainClassSlotStart + constant.offset)
            .set(classObject, constant.value);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue defineClass(Nerith::ScriptInstance* global, uint32_t classId, uint32_t bindName,
                                Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(global, classId, bindName, {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::enumerations
