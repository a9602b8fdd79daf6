// The compiled bodies of the Stage's script: FocusDirection and Stage made
// in one script, the members a stage refuses (IllegalOperationError 2071)
// or guards (the owner check, then the inherited member), and the checks
// of setOrientation, setAspectRatio and assignFocus.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "display/StageObject.h"
#include "player/script/EnumerationClasses.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/ClassDefinition.h"
#include "vm/exec/CompiledBody.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/errors/ErrorIds.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace Name = Abc::Stage::Instance::Name;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

constexpr int32_t kErrorNotOnStage = 2071;

StageObject* stageOf(ScriptInstance* self) {
    return static_cast<StageObject*>(self);
}

// The owner check of a guarded member.
StageObject* guarded(ScriptInstance* self) {
    StageObject* stage = stageOf(self);
    stage->requireOwnerPermissions();
    return stage;
}

[[noreturn]] TaggedValue refuse(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    PlayerToplevel::of(self)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                                      kErrorNotOnStage);
}

// value == one of the names (the script's ==, on strings).
bool isOneOf(Nerith::String* value, std::initializer_list<const char*> names) {
    if (value == nullptr)
        return false;
    const Nerith::UTF8Text text(value);
    for (const char* name : names) {
        if (std::string_view(text.c_str()) == name)
            return true;
    }
    return false;
}

[[noreturn]] void invalidParameter(ScriptInstance* self) {
    PlayerToplevel::of(self)->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError,
                                                      Nerith::kErrorInvalidParameter);
}

}  // namespace

// ---- FocusDirection ----

TaggedValue FocusDirection::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue FocusDirection::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::FocusDirection::Static::Offset;
    return enumerations::storeConstants(
        self, env, {{Offset::TOP, "top"}, {Offset::BOTTOM, "bottom"}, {Offset::NONE, "none"}});
}

// ---- Stage ----

TaggedValue Stage::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue Stage::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::slotField<uint32_t, StageClass>(Abc::Stage::Static::kAnchor,
                                            Abc::Stage::Static::Offset::kInvalidParamError)
        .set(self, uint32_t(Nerith::kErrorInvalidParameter));
    return kUndefinedValue;
}

// FocusDirection first, then Stage over its chain.
TaggedValue Script_Stage::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    definePlayerClass(frame, global, Abc::FocusDirection::kClassId,
                      Abc::Script_Stage::Global::Name::FocusDirection, {Abc::Referenced::Object});
    definePlayerClass(frame, global, Abc::Stage::kClassId, Abc::Script_Stage::Global::Name::Stage,
                      {Abc::Referenced::Object, Abc::EventDispatcher::kName, Abc::DisplayObject::kName,
                       Abc::InteractiveObject::kName, Abc::DisplayObjectContainer::kName});
    return kUndefinedValue;
}

TaggedValue Stage::assignFocus(ScriptInstance* self, ScriptInstance* objectToFocus, Nerith::String* direction,
                               MethodEnv* env) {
    CompiledFrame frame(env);
    if (!isOneOf(direction, {"top", "bottom", "none"}))
        invalidParameter(self);
    stageOf(self)->_assignFocus(objectToFocus, direction);
    return kUndefinedValue;
}

TaggedValue Stage::set_autoOrients(ScriptInstance* self, bool value, MethodEnv* env) {
    CompiledFrame frame(env);
    stageOf(self)->setAutoOrients(value);
    return kUndefinedValue;
}

// "unknown" is an orientation a stage reports, never one it is given.
TaggedValue Stage::setOrientation(ScriptInstance* self, Nerith::String* newOrientation, MethodEnv* env) {
    CompiledFrame frame(env);
    if (!isOneOf(newOrientation, {"default", "rotatedRight", "rotatedLeft", "upsideDown"}))
        invalidParameter(self);
    stageOf(self)->set__orientation(newOrientation);
    return kUndefinedValue;
}

TaggedValue Stage::setAspectRatio(ScriptInstance* self, Nerith::String* newAspectRatio, MethodEnv* env) {
    CompiledFrame frame(env);
    if (!isOneOf(newAspectRatio, {"portrait", "landscape", "any"}))
        invalidParameter(self);
    stageOf(self)->set__aspectRatio(newAspectRatio);
    return kUndefinedValue;
}

// ---- Guarded members ----

ScriptInstance* Stage::addChild(ScriptInstance* self, ScriptInstance* child, MethodEnv* env) {
    CompiledFrame frame(env);
    guarded(self);
    return Nerith::scriptObjectOf(frame.callSuper(Name::addChild, self, child));
}

ScriptInstance* Stage::addChildAt(ScriptInstance* self, ScriptInstance* child, std::int32_t index,
                                  MethodEnv* env) {
    CompiledFrame frame(env);
    guarded(self);
    return Nerith::scriptObjectOf(frame.callSuper(Name::addChildAt, self, child, index));
}

TaggedValue Stage::setChildIndex(ScriptInstance* self, ScriptInstance* child, std::int32_t index,
                                 MethodEnv* env) {
    CompiledFrame frame(env);
    guarded(self);
    frame.callSuper(Name::setChildIndex, self, child, index);
    return kUndefinedValue;
}

std::int32_t Stage::get_numChildren(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    guarded(self);
    return frame.core()->valueToInt32(frame.getSuper(Name::numChildren, self));
}

bool Stage::get_mouseChildren(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    guarded(self);
    return frame.getSuper(Name::mouseChildren, self) == Nerith::kTrueValue;
}

TaggedValue Stage::set_mouseChildren(ScriptInstance* self, bool value, MethodEnv* env) {
    CompiledFrame frame(env);
    guarded(self);
    frame.setSuper(Name::mouseChildren, self, value);
    return kUndefinedValue;
}

double Stage::get_width(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    guarded(self);
    return frame.core()->valueToNumber(frame.getSuper(Name::width, self));
}

double Stage::get_height(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    guarded(self);
    return frame.core()->valueToNumber(frame.getSuper(Name::height, self));
}

TaggedValue Stage::addEventListener(ScriptInstance* self, Nerith::String* type, ScriptInstance* listener,
                                    bool useCapture, std::int32_t priority, bool useWeakReference,
                                    MethodEnv* env) {
    CompiledFrame frame(env);
    guarded(self);
    frame.callSuper(Name::addEventListener, self, type, listener, useCapture, priority, useWeakReference);
    return kUndefinedValue;
}

bool Stage::dispatchEvent(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    guarded(self);
    return frame.callSuper(Name::dispatchEvent, self, event) == Nerith::kTrueValue;
}

bool Stage::hasEventListener(ScriptInstance* self, Nerith::String* type, MethodEnv* env) {
    CompiledFrame frame(env);
    guarded(self);
    return frame.callSuper(Name::hasEventListener, self, type) == Nerith::kTrueValue;
}

bool Stage::willTrigger(ScriptInstance* self, Nerith::String* type, MethodEnv* env) {
    CompiledFrame frame(env);
    guarded(self);
    return frame.callSuper(Name::willTrigger, self, type) == Nerith::kTrueValue;
}

// ---- Refused members ----

TaggedValue Stage::set_x(ScriptInstance* self, double, MethodEnv* env) {
    refuse(self, env);
}
TaggedValue Stage::set_y(ScriptInstance* self, double, MethodEnv* env) {
    refuse(self, env);
}
TaggedValue Stage::set_z(ScriptInstance* self, double, MethodEnv* env) {
    refuse(self, env);
}
TaggedValue Stage::set_scaleX(ScriptInstance* self, double, MethodEnv* env) {
    refuse(self, env);
}
TaggedValue Stage::set_scaleY(ScriptInstance* self, double, MethodEnv* env) {
    refuse(self, env);
}
TaggedValue Stage::set_scaleZ(ScriptInstance* self, double, MethodEnv* env) {
    refuse(self, env);
}
TaggedValue Stage::set_rotation(ScriptInstance* self, double, MethodEnv* env) {
    refuse(self, env);
}
TaggedValue Stage::set_rotationX(ScriptInstance* self, double, MethodEnv* env) {
    refuse(self, env);
}
TaggedValue Stage::set_rotationY(ScriptInstance* self, double, MethodEnv* env) {
    refuse(self, env);
}
TaggedValue Stage::set_rotationZ(ScriptInstance* self, double, MethodEnv* env) {
    refuse(self, env);
}
TaggedValue Stage::set_alpha(ScriptInstance* self, double, MethodEnv* env) {
    refuse(self, env);
}
TaggedValue Stage::set_width(ScriptInstance* self, double, MethodEnv* env) {
    refuse(self, env);
}
TaggedValue Stage::set_height(ScriptInstance* self, double, MethodEnv* env) {
    refuse(self, env);
}
TaggedValue Stage::set_visible(ScriptInstance* self, bool, MethodEnv* env) {
    refuse(self, env);
}
TaggedValue Stage::set_mask(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    refuse(self, env);
}
TaggedValue Stage::set_name(ScriptInstance* self, Nerith::String*, MethodEnv* env) {
    refuse(self, env);
}
TaggedValue Stage::set_filters(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    refuse(self, env);
}
TaggedValue Stage::set_blendMode(ScriptInstance* self, Nerith::String*, MethodEnv* env) {
    refuse(self, env);
}
TaggedValue Stage::set_cacheAsBitmap(ScriptInstance* self, bool, MethodEnv* env) {
    refuse(self, env);
}
TaggedValue Stage::set_opaqueBackground(ScriptInstance* self, TaggedValue, MethodEnv* env) {
    refuse(self, env);
}
TaggedValue Stage::set_transform(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    refuse(self, env);
}
TaggedValue Stage::set_accessibilityProperties(ScriptInstance* self, TaggedValue, MethodEnv* env) {
    refuse(self, env);
}
TaggedValue Stage::set_tabEnabled(ScriptInstance* self, bool, MethodEnv* env) {
    refuse(self, env);
}
TaggedValue Stage::set_tabIndex(ScriptInstance* self, std::int32_t, MethodEnv* env) {
    refuse(self, env);
}
TaggedValue Stage::set_focusRect(ScriptInstance* self, TaggedValue, MethodEnv* env) {
    refuse(self, env);
}
TaggedValue Stage::set_mouseEnabled(ScriptInstance* self, bool, MethodEnv* env) {
    refuse(self, env);
}
TaggedValue Stage::set_contextMenu(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    refuse(self, env);
}
TaggedValue Stage::set_scale9Grid(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    refuse(self, env);
}
TaggedValue Stage::set_accessibilityImplementation(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    refuse(self, env);
}

// return _nativeWindow;
ScriptInstance* Stage::get_nativeWindow(ScriptInstance* self, MethodEnv*) {
    return stageOf(self)->get__nativeWindow();
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
