// The compiled bodies of SharedObject and SharedObjectFlushStatus and the
// script initializers that define them.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerToplevel.h"
#include "storage/sharedobject/script/SharedObjectObject.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/VmString.h"
#include "vm/values/ValueOperators.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

namespace SharedObjectStatic = Abc::SharedObject::Static;
namespace FlushStatusStatic = Abc::SharedObjectFlushStatus::Static;

constexpr int32_t kErrorCannotFlush = 2130;

// The engine's operation codes, as the class's constants hold them.
enum Operation : uint32_t { kFlush = 2, kClose = 3, kGetSize = 4, kClear = 6 };

TaggedValue invokeOperation(ScriptInstance* self, Operation operation, TaggedValue* args = nullptr,
                            uint32_t argc = 0) {
    return static_cast<SharedObjectObject*>(self)->invoke(operation, args, argc);
}

}  // namespace

TaggedValue SharedObject::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    static_cast<SharedObjectObject*>(self)->initialize();
    return kUndefinedValue;
}

TaggedValue SharedObject::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::slotField<uint32_t, SharedObjectClass>(SharedObjectStatic::kAnchor,
                                                   SharedObjectStatic::Offset::kConnect)
        .set(self, 0);
    Nerith::slotField<uint32_t, SharedObjectClass>(SharedObjectStatic::kAnchor,
                                                   SharedObjectStatic::Offset::kSend)
        .set(self, 1);
    Nerith::slotField<uint32_t, SharedObjectClass>(SharedObjectStatic::kAnchor,
                                                   SharedObjectStatic::Offset::kFlush)
        .set(self, kFlush);
    Nerith::slotField<uint32_t, SharedObjectClass>(SharedObjectStatic::kAnchor,
                                                   SharedObjectStatic::Offset::kClose)
        .set(self, kClose);
    Nerith::slotField<uint32_t, SharedObjectClass>(SharedObjectStatic::kAnchor,
                                                   SharedObjectStatic::Offset::kGetSize)
        .set(self, kGetSize);
    Nerith::slotField<uint32_t, SharedObjectClass>(SharedObjectStatic::kAnchor,
                                                   SharedObjectStatic::Offset::kSetFps)
        .set(self, 5);
    Nerith::slotField<uint32_t, SharedObjectClass>(SharedObjectStatic::kAnchor,
                                                   SharedObjectStatic::Offset::kClear)
        .set(self, kClear);
    return kUndefinedValue;
}

// var r = invoke(kFlush, minDiskSpace);
// if (r == true) return FLUSHED; if (r == "pending") return PENDING;
// throw new Error(2130);
Nerith::String* SharedObject::flush(ScriptInstance* self, int32_t minDiskSpace, MethodEnv* env) {
    CompiledFrame frame(env);
    TaggedValue arguments[1] = {Nerith::integerValue(minDiskSpace)};
    const TaggedValue result = invokeOperation(self, kFlush, arguments, 1);
    if (result == Nerith::kTrueValue)
        return frame.text("flushed");
    if (Nerith::isStringValue(result) && Nerith::stringOf(result)->equalsLatin1("pending"))
        return frame.text("pending");
    PlayerToplevel::of(self)->throwPlayerErrorOfClass(Nerith::kBuiltinClassError, kErrorCannotFlush);
}

TaggedValue SharedObject::close(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    invokeOperation(self, kClose);
    return kUndefinedValue;
}

TaggedValue SharedObject::clear(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    invokeOperation(self, kClear);
    return kUndefinedValue;
}

uint32_t SharedObject::get_size(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return uint32_t(self->core()->valueToNumber(invokeOperation(self, kGetSize)));
}

// if (data[propertyName] == value) return;
// data[propertyName] = value; setDirty(propertyName);
TaggedValue SharedObject::setProperty(ScriptInstance* self, Nerith::String* propertyName, TaggedValue value,
                                      MethodEnv* env) {
    CompiledFrame frame(env);
    auto* object = static_cast<SharedObjectObject*>(self);
    Nerith::Toplevel* toplevel = self->toplevel();
    const TaggedValue data = object->get_data();
    const TaggedValue current = toplevel->getPublicProperty(data, propertyName);
    if (Nerith::equalsValues(self->core(), current, value) == Nerith::kTrueValue)
        return kUndefinedValue;
    toplevel->setPublicProperty(data, propertyName, value);
    object->setDirty(propertyName);
    return kUndefinedValue;
}

TaggedValue Script_SharedObject::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::SharedObject::kClassId,
                                       Abc::Script_SharedObject::Global::Name::SharedObject,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

TaggedValue SharedObjectFlushStatus::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue SharedObjectFlushStatus::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::slotField<Nerith::String*>(FlushStatusStatic::kAnchor, FlushStatusStatic::Offset::FLUSHED)
        .set(self, frame.text("flushed"));
    Nerith::slotField<Nerith::String*>(FlushStatusStatic::kAnchor, FlushStatusStatic::Offset::PENDING)
        .set(self, frame.text("pending"));
    return kUndefinedValue;
}

TaggedValue Script_SharedObjectFlushStatus::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::SharedObjectFlushStatus::kClassId,
        Abc::Script_SharedObjectFlushStatus::Global::Name::SharedObjectFlushStatus, {Abc::Referenced::Object},
        env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
