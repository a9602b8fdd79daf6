// The compiled bodies of the object encoding test block, written on the
// compiled-body layer as a compiler would emit them from the script each
// comment shows. Calls on the streams are late-bound by their public names.
#include "AmfBlockConstants.h"
#include "AmfBlockGlue.h"
#include "tests/vm/blocks/TestBlockBodies.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/CoreLibraryBodies.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/strings/VmString.h"

namespace CompiledBlocks::Amf::Compiled {

namespace Block = CompiledBlocks::Amf;
using Nerith::slotField;
namespace corelibrary = Nerith::corelibrary;

namespace {

namespace RecordSlots = Block::Record::Instance;
namespace PackedSlots = Block::Packed::Instance;
namespace OnlyKSlots = Block::OnlyK::Instance;
namespace Globals = Block::Script_Amf::Global;

constexpr auto kBest = slotField<std::int32_t>(RecordSlots::kAnchor, RecordSlots::Offset::best);
constexpr auto kCache = slotField<std::int32_t>(RecordSlots::kAnchor, RecordSlots::Offset::cache);
constexpr auto kValue = slotField<std::int32_t>(PackedSlots::kAnchor, PackedSlots::Offset::value);
constexpr auto kExtra = slotField<TaggedValue>(PackedSlots::kAnchor, PackedSlots::Offset::extra);
constexpr auto kStream = slotField<TaggedValue>(PackedSlots::kAnchor, PackedSlots::Offset::stream);
constexpr auto kKept = slotField<TaggedValue>(OnlyKSlots::kAnchor, OnlyKSlots::Offset::kept);

// receiver.name(args...)
template <class... A>
TaggedValue callOn(CompiledFrame& frame, TaggedValue receiver, const char* name, A... args) {
    return frame.call(corelibrary::getPublic(frame, receiver, name), receiver, args...);
}

Nerith::ClassClosure* classNamed(CompiledFrame& frame, uint32_t name) {
    return Nerith::scriptObjectOf(frame.getDefinition(name))->asClassClosure();
}

}  // namespace

NERITH_NOTHING_TO_SET_UP(Record)
NERITH_NOTHING_TO_SET_UP(Packed)
NERITH_NOTHING_TO_SET_UP(OnlyK)

// public function Record() { super(); }
TaggedValue Record::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

// public function get label():String { return "label"; }
VmString* Record::get_label(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return frame.text("label");
}

// public function get trap():int { return 0; }
std::int32_t Record::get_trap(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return 0;
}

// public function set trap(id:int):void { if (id != 0) throw new Error("", id); }
TaggedValue Record::set_trap(ScriptInstance*, std::int32_t id, MethodEnv* env) {
    CompiledFrame frame(env);
    if (id != 0)
        frame.toplevel()->throwError(id);
    return kUndefinedValue;
}

// public function Packed() { super(); }
TaggedValue Packed::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kExtra.set(self, kUndefinedValue);
    kStream.set(self, kUndefinedValue);
    frame.constructSuper(self);
    return kUndefinedValue;
}

// stream = output; if (extra is Array) extra.push(value);
// output.writeInt(value); output.writeObject(extra);
TaggedValue Packed::writeExternal(ScriptInstance* self, ScriptInstance* output, MethodEnv* env) {
    CompiledFrame frame(env);
    kStream.set(self, frame.value(output));
    const TaggedValue extra = kExtra.get(self);
    if (Nerith::isObjectValue(extra)) {
        if (Nerith::ArrayObject* array = Nerith::scriptObjectOf(extra)->asArrayObject()) {
            const TaggedValue value = frame.value(kValue.get(self));
            array->push(&value, 1);
        }
    }
    callOn(frame, frame.value(output), "writeInt", kValue.get(self));
    callOn(frame, frame.value(output), "writeObject", kExtra.get(self));
    return kUndefinedValue;
}

// stream = input; value = input.readInt(); extra = input.readObject();
TaggedValue Packed::readExternal(ScriptInstance* self, ScriptInstance* input, MethodEnv* env) {
    CompiledFrame frame(env);
    kStream.set(self, frame.value(input));
    kValue.set(self, Nerith::aotToInt(callOn(frame, frame.value(input), "readInt")));
    kExtra.set(self, callOn(frame, frame.value(input), "readObject"));
    return kUndefinedValue;
}

// public function OnlyK() { super(); }
TaggedValue OnlyK::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kKept.set(self, kUndefinedValue);
    frame.constructSuper(self);
    return kUndefinedValue;
}

// kept = output;
// for (var name:String in obj) if (name.charAt(0) == "k") output.writeDynamicProperty(name, obj[name]);
TaggedValue OnlyK::writeDynamicProperties(ScriptInstance* self, TaggedValue obj, ScriptInstance* output,
                                          MethodEnv* env) {
    CompiledFrame frame(env);
    kKept.set(self, frame.value(output));
    frame.forEachName(obj, [&](TaggedValue name) {
        VmString* text = Nerith::aotValueToString(frame.rec(), name);
        if (text->length() > 0 && text->charAt(0) == 'k') {
            const TaggedValue value = frame.toplevel()->getPublicProperty(obj, text);
            callOn(frame, frame.value(output), "writeDynamicProperty", text, value);
        }
    });
    return kUndefinedValue;
}

namespace Script_Amf {

// The script's classes, made in order over the scopes the compiler keeps.
TaggedValue scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ScopeStack<2> scopes;
    scopes.push(global);
    Nerith::ClassClosure* object = classNamed(frame, Block::Referenced::Object);
    scopes.push(object);
    frame.initProperty(Globals::Name::Record, global->toValue(),
                       Nerith::newClass(frame, Block::Record::kClassId, scopes, object));
    frame.initProperty(Globals::Name::Packed, global->toValue(),
                       Nerith::newClass(frame, Block::Packed::kClassId, scopes, object));
    frame.initProperty(Globals::Name::OnlyK, global->toValue(),
                       Nerith::newClass(frame, Block::OnlyK::kClassId, scopes, object));
    return kUndefinedValue;
}

TaggedValue registerAliases(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.toplevel()->registerClassAlias(frame.text("amf.Record"), classNamed(frame, Globals::Name::Record));
    frame.toplevel()->registerClassAlias(frame.text("amf.Packed"), classNamed(frame, Globals::Name::Packed));
    return kUndefinedValue;
}

// var r:Record = new Record(); r.best = best; r.cache = cache; r.note = note; return r;
ScriptInstance* newRecord(ScriptInstance*, std::int32_t best, std::int32_t cache, VmString* note,
                          MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* record =
        Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Globals::Name::Record)));
    kBest.set(record, best);
    kCache.set(record, cache);
    corelibrary::setPublic(frame, record->toValue(), "note", frame.value(note));
    return record;
}

// var b:ByteArray = new ByteArray(); b.writeObject(value); return b;
ScriptInstance* save(ScriptInstance*, TaggedValue value, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue bytes = frame.construct(frame.getDefinition(Block::Referenced::ByteArray));
    callOn(frame, bytes, "writeObject", value);
    return Nerith::scriptObjectOf(bytes);
}

// b.position = 0; return b.readObject();
TaggedValue load(ScriptInstance*, ScriptInstance* b, MethodEnv* env) {
    CompiledFrame frame(env);
    corelibrary::setPublic(frame, b->toValue(), "position", Nerith::integerValue(0));
    return callOn(frame, b->toValue(), "readObject");
}

// var p:Packed = new Packed(); p.value = value; p.extra = extra; return p;
ScriptInstance* newPacked(ScriptInstance*, std::int32_t value, TaggedValue extra, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* packed =
        Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Globals::Name::Packed)));
    kValue.set(packed, value);
    kExtra.set(packed, extra);
    return packed;
}

// return new OnlyK();
ScriptInstance* newOnlyK(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Globals::Name::OnlyK)));
}

}  // namespace Script_Amf

}  // namespace CompiledBlocks::Amf::Compiled
