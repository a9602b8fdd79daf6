// The compiled bodies of Trace: its class initializer stores the levels and
// targets; the class refuses construction, so the constructor is Object's.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/system/TraceClass.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace TraceStatic = Abc::Trace::Static;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

}  // namespace

TaggedValue Trace::constructor(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

TaggedValue Trace::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    const struct {
        Nerith::SlotField<std::int32_t> slot;
        std::int32_t value;
    } levels[] = {
        {Nerith::slotField<std::int32_t, TraceClass>(TraceStatic::kAnchor, TraceStatic::Offset::OFF), 0},
        {Nerith::slotField<std::int32_t, TraceClass>(TraceStatic::kAnchor, TraceStatic::Offset::METHODS), 1},
        {Nerith::slotField<std::int32_t, TraceClass>(TraceStatic::kAnchor, TraceStatic::Offset::METHODS_WITH_ARGS), 2},
        {Nerith::slotField<std::int32_t, TraceClass>(TraceStatic::kAnchor, TraceStatic::Offset::METHODS_AND_LINES), 3},
        {Nerith::slotField<std::int32_t, TraceClass>(TraceStatic::kAnchor,
                                                     TraceStatic::Offset::METHODS_AND_LINES_WITH_ARGS),
         4},
    };
    for (const auto& level : levels)
        level.slot.set(self, level.value);
    Nerith::slotField<TaggedValue, TraceClass>(TraceStatic::kAnchor, TraceStatic::Offset::FILE)
        .set(self, frame.value(std::int32_t(1)));
    Nerith::slotField<TaggedValue, TraceClass>(TraceStatic::kAnchor, TraceStatic::Offset::LISTENER)
        .set(self, frame.value(std::int32_t(2)));
    return kUndefinedValue;
}

TaggedValue Script_Trace::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Trace::kClassId, Abc::Script_Trace::Global::Name::Trace,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
