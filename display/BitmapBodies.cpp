// The compiled bodies of Bitmap and BitmapData as far as a placed image
// needs them: a Bitmap the engine constructs for a placed image binds its
// node; one made by script, new BitmapData and BitmapData's other members
// raise Error 1001 until the bitmap display classes are built.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "display/BitmapObject.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerToplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

[[noreturn]] void notBuilt(ScriptInstance* self, const char* what) {
    PlayerToplevel* toplevel = PlayerToplevel::of(self);
    toplevel->throwError(Nerith::kErrorNotImplemented, toplevel->errorArg(what));
}

}  // namespace

// super(); a Bitmap made by script (no node bound) is not built yet.
TaggedValue Bitmap::constructor(ScriptInstance* self, ScriptInstance*, Nerith::String*, bool, MethodEnv* env) {
    classbodies::constructBase(self, env);
    if (static_cast<BitmapObject*>(self)->node() == nullptr)
        notBuilt(self, "zarvo.display.Bitmap made by script");
    return kUndefinedValue;
}

TaggedValue BitmapData::constructor(ScriptInstance* self, int32_t, int32_t, bool, uint32_t, MethodEnv*) {
    notBuilt(self, "zarvo.display.BitmapData made by script");
}

ScriptInstance* BitmapData::get_rect(ScriptInstance* self, MethodEnv*) {
    notBuilt(self, "zarvo.display.BitmapData.rect");
}

uint32_t BitmapData::getPixel(ScriptInstance* self, int32_t, int32_t, MethodEnv*) {
    notBuilt(self, "zarvo.display.BitmapData.getPixel");
}

uint32_t BitmapData::getPixel32(ScriptInstance* self, int32_t, int32_t, MethodEnv*) {
    notBuilt(self, "zarvo.display.BitmapData.getPixel32");
}

TaggedValue BitmapData::setPixel32(ScriptInstance* self, int32_t, int32_t, uint32_t, MethodEnv*) {
    notBuilt(self, "zarvo.display.BitmapData.setPixel32");
}

TaggedValue BitmapData::lock(ScriptInstance* self, MethodEnv*) {
    notBuilt(self, "zarvo.display.BitmapData.lock");
}

TaggedValue BitmapData::unlock(ScriptInstance* self, ScriptInstance*, MethodEnv*) {
    notBuilt(self, "zarvo.display.BitmapData.unlock");
}

ScriptInstance* BitmapData::clone(ScriptInstance* self, MethodEnv*) {
    notBuilt(self, "zarvo.display.BitmapData.clone");
}

TaggedValue BitmapData::dispose(ScriptInstance* self, MethodEnv*) {
    notBuilt(self, "zarvo.display.BitmapData.dispose");
}

TaggedValue BitmapData::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_BitmapData::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::BitmapData::kClassId,
                                       Abc::Script_BitmapData::Global::Name::BitmapData,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
