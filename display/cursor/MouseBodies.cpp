// The compiled bodies of Mouse and MouseCursorData: their constructors,
// initializers and MouseCursorData's accessors.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "display/cursor/MouseClass.h"
#include "display/geom/ScriptGeometry.h"
#include "player/script/PlayerToplevel.h"
#include "vm/exec/CompiledBodySlots.h"
#include "player/script/ClassBodies.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

namespace CursorSlots = Abc::MouseCursorData::Instance;
constexpr auto kCursorImages =
    Nerith::slotField<ScriptInstance*>(CursorSlots::kAnchor, CursorSlots::Offset::_data);
constexpr auto kCursorHotSpotX = Nerith::slotField<double>(CursorSlots::kAnchor, CursorSlots::Offset::_hotSpotX);
constexpr auto kCursorHotSpotY = Nerith::slotField<double>(CursorSlots::kAnchor, CursorSlots::Offset::_hotSpotY);
constexpr auto kCursorFrameRate =
    Nerith::slotField<double>(CursorSlots::kAnchor, CursorSlots::Offset::_frameRate);

}  // namespace

TaggedValue Mouse::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue Mouse::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_Mouse::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Mouse::kClassId, Abc::Script_Mouse::Global::Name::Mouse,
                                       {Abc::Referenced::Object}, env);
}

TaggedValue MouseCursorData::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

ScriptInstance* MouseCursorData::get_data(ScriptInstance* self, MethodEnv*) {
    return kCursorImages.get(self);
}

TaggedValue MouseCursorData::set_data(ScriptInstance* self, ScriptInstance* value, MethodEnv*) {
    kCursorImages.set(self, value);
    return Nerith::kUndefinedValue;
}

ScriptInstance* MouseCursorData::get_hotSpot(ScriptInstance* self, MethodEnv*) {
    return PlayerScript::newScriptPoint(PlayerScript::PlayerToplevel::of(self), kCursorHotSpotX.get(self),
                                        kCursorHotSpotY.get(self));
}

TaggedValue MouseCursorData::set_hotSpot(ScriptInstance* self, ScriptInstance* value, MethodEnv*) {
    PlayerScript::PlayerToplevel::checkObjectParameterNotNull(self, value, "hotSpot");
    double x = 0;
    double y = 0;
    PlayerScript::scriptPointValues(value, x, y);
    kCursorHotSpotX.set(self, x);
    kCursorHotSpotY.set(self, y);
    return Nerith::kUndefinedValue;
}

double MouseCursorData::get_frameRate(ScriptInstance* self, MethodEnv*) {
    return kCursorFrameRate.get(self);
}

TaggedValue MouseCursorData::set_frameRate(ScriptInstance* self, double value, MethodEnv*) {
    kCursorFrameRate.set(self, value < 0 ? 0 : value);
    return Nerith::kUndefinedValue;
}

TaggedValue MouseCursorData::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_MouseCursorData::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::MouseCursorData::kClassId,
                                       Abc::Script_MouseCursorData::Global::Name::MouseCursorData,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
