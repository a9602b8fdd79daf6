// The compiled bodies of CompositionAttributeRange: a constructor that
// stores its arguments, and the class and script initializers.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "vm/exec/CompiledBody.h"
#include "vm/exec/CompiledBodySlots.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace RangeSlots = Abc::CompositionAttributeRange::Instance;
constexpr auto kRangeStart = Nerith::slotField<int32_t>(RangeSlots::kAnchor, RangeSlots::Offset::relativeStart);
constexpr auto kRangeEnd = Nerith::slotField<int32_t>(RangeSlots::kAnchor, RangeSlots::Offset::relativeEnd);
constexpr auto kRangeSelected = Nerith::slotField<bool>(RangeSlots::kAnchor, RangeSlots::Offset::selected);
constexpr auto kRangeConverted = Nerith::slotField<bool>(RangeSlots::kAnchor, RangeSlots::Offset::converted);

}  // namespace

Nerith::TaggedValue CompositionAttributeRange::constructor(Nerith::ScriptInstance* self, int32_t relativeStart,
                                                           int32_t relativeEnd, bool selected, bool converted,
                                                           Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    frame.constructSuper(self);
    kRangeStart.set(self, relativeStart);
    kRangeEnd.set(self, relativeEnd);
    kRangeSelected.set(self, selected);
    kRangeConverted.set(self, converted);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue CompositionAttributeRange::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue Script_CompositionAttributeRange::scriptInitializer(Nerith::ScriptInstance* global,
                                                                        Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::CompositionAttributeRange::kClassId,
                                       Abc::Script_CompositionAttributeRange::Global::Name::CompositionAttributeRange,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
