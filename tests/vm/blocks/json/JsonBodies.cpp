// The compiled bodies of the JSON test block, written on the compiled-body
// layer as a compiler would emit them from the script each comment shows.
// JSON is reached through the toplevel's builtin classes, its methods
// late-bound by their public names.
#include "JsonBlockConstants.h"
#include "JsonBlockGlue.h"
#include "tests/vm/blocks/TestBlockBodies.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/CoreLibraryBodies.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"

namespace CompiledBlocks::Json::Compiled {

namespace Block = CompiledBlocks::Json;
namespace Globals = Block::Script_Json::Global;
namespace TileSlots = Block::Tile::Instance;
namespace corelibrary = Nerith::corelibrary;

namespace {

constexpr auto kValue = Nerith::slotField<std::int32_t>(TileSlots::kAnchor, TileSlots::Offset::value);
constexpr auto kKind = Nerith::slotField<VmString*>(TileSlots::kAnchor, TileSlots::Offset::kind);

// JSON.method(args...)
template <class... A>
TaggedValue callJSON(CompiledFrame& frame, const char* method, A... args) {
    const TaggedValue json = frame.toplevel()->builtinClass(Nerith::kBuiltinClassJSON)->toValue();
    return frame.call(corelibrary::getPublic(frame, json, method), json, args...);
}

}  // namespace

NERITH_NOTHING_TO_SET_UP(INamed)

NERITH_NOTHING_TO_SET_UP(Tile)

// public const kind:String = "tile";
// public function Tile(value:int) { super(); this.value = value; }
TaggedValue Tile::constructor(ScriptInstance* self, std::int32_t value, MethodEnv* env) {
    CompiledFrame frame(env);
    kKind.set(self, frame.text("tile"));
    frame.constructSuper(self);
    kValue.set(self, value);
    return kUndefinedValue;
}

// public function get name():String { return "tile " + value; }
VmString* Tile::get_name(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::aotConcatStrings(frame.rec(), frame.text("tile "), frame.core()->intToString(kValue.get(self)));
}

// public function set target(t:String):void {}
TaggedValue Tile::set_target(ScriptInstance*, VmString*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

// public function double():int { return value * 2; }
std::int32_t Tile::double_(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kValue.get(self) * 2;
}

TaggedValue Script_Json::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ScopeStack<2> scopes;
    scopes.push(global);
    Nerith::ClassClosure* named = Nerith::newClass(frame, Block::INamed::kClassId, scopes, nullptr);
    frame.initProperty(Globals::Name::INamed, global->toValue(), named);
    Nerith::ClassClosure* object =
        Nerith::scriptObjectOf(frame.getDefinition(Block::Referenced::Object))->asClassClosure();
    scopes.push(object);
    Nerith::ClassClosure* tile = Nerith::newClass(frame, Block::Tile::kClassId, scopes, object);
    frame.initProperty(Globals::Name::Tile, global->toValue(), tile);
    return kUndefinedValue;
}

namespace Script_Json {

// return JSON.parse(text);
TaggedValue parse(ScriptInstance*, TaggedValue text, MethodEnv* env) {
    CompiledFrame frame(env);
    return callJSON(frame, "parse", text);
}

// return JSON.parse(text, reviver);
TaggedValue parseRevived(ScriptInstance*, VmString* text, ScriptInstance* reviver, MethodEnv* env) {
    CompiledFrame frame(env);
    return callJSON(frame, "parse", text, reviver);
}

// return JSON.stringify(value, replacer, space);
VmString* stringify(ScriptInstance*, TaggedValue value, TaggedValue replacer, TaggedValue space, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::aotCoerceToString(frame.rec(), callJSON(frame, "stringify", value, replacer, space));
}

// return new Tile(value);
ScriptInstance* newTile(ScriptInstance*, std::int32_t value, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Globals::Name::Tile), value));
}

// return value is int && value % 2 != 0 ? undefined : value;
TaggedValue dropOdd(ScriptInstance*, VmString*, TaggedValue value, MethodEnv* env) {
    CompiledFrame frame(env);
    if (Nerith::isIntegerValue(value) && Nerith::integerOf(value) % 2 != 0)
        return kUndefinedValue;
    return value;
}

// return key == "a" ? undefined : value;
TaggedValue dropA(ScriptInstance*, VmString* key, TaggedValue value, MethodEnv* env) {
    CompiledFrame frame(env);
    if (Nerith::aotStringsEqual(key, frame.text("a")))
        return kUndefinedValue;
    return value;
}

// return value is Number ? value * 2 : value;
TaggedValue doubled(ScriptInstance*, VmString*, TaggedValue value, MethodEnv* env) {
    CompiledFrame frame(env);
    if (Nerith::isNumberValue(value))
        return frame.core()->doubleToValue(Nerith::aotNumberValueToDouble(value) * 2);
    return value;
}

// if (key == "1") Number.prototype.toJSON = keyed;
// return value;
TaggedValue arming(ScriptInstance*, VmString* key, TaggedValue value, MethodEnv* env) {
    CompiledFrame frame(env);
    if (Nerith::aotStringsEqual(key, frame.text("1"))) {
        ScriptInstance* numberPrototype =
            frame.toplevel()->builtinClass(Nerith::kBuiltinClassNumber)->prototype();
        corelibrary::setPublic(frame, numberPrototype->toValue(), "toJSON",
                               frame.getDefinition(Globals::Name::keyed));
    }
    return value;
}

// Array.prototype.toJSON = keyed; return "armed";
TaggedValue armArrays(ScriptInstance*, VmString*, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* arrayPrototype = frame.toplevel()->builtinClass(Nerith::kBuiltinClassArray)->prototype();
    corelibrary::setPublic(frame, arrayPrototype->toValue(), "toJSON", frame.getDefinition(Globals::Name::keyed));
    return Nerith::stringValue(frame.text("armed"));
}

// throw "boom";
TaggedValue failing(ScriptInstance*, VmString*, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.throwValue(Nerith::stringValue(frame.text("boom")));
}

// return "key=" + key;
TaggedValue keyed(ScriptInstance*, VmString* key, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::stringValue(Nerith::aotConcatStrings(frame.rec(), frame.text("key="), key));
}

// return function (kind:int):* { ... };
ScriptInstance* expression(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ScopeStack<1> scopes;
    scopes.push(global);
    return Nerith::newFunction(frame, Block::Script_Json::Method::expression_function1, scopes);
}

// function (kind:int):* {
//     this.kind = kind;
//     if (kind == 0) return {made: true};
//     if (kind == 1) return null;
//     if (kind == 2) return 2;
// }
TaggedValue expression_function1(TaggedValue self, std::int32_t kind, MethodEnv* env) {
    CompiledFrame frame(env);
    corelibrary::setPublic(frame, self, "kind", frame.value(kind));
    if (kind == 0) {
        ScriptInstance* made = frame.toplevel()->objectClass()->constructNoArguments();
        corelibrary::setPublic(frame, made->toValue(), "made", Nerith::kTrueValue);
        return made->toValue();
    }
    if (kind == 1)
        return Nerith::kNullObjectValue;
    if (kind == 2)
        return frame.value(std::int32_t(2));
    return kUndefinedValue;
}

}  // namespace Script_Json
}  // namespace CompiledBlocks::Json::Compiled
