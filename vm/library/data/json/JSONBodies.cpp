// The compiled bodies of JSON and Walker: the argument checks of parse and
// stringify, the indentation and the property list they prepare for the
// natives (JSONClassNatives.cpp), and the reviver walk over a parsed value.
#include <cmath>

#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/CoreLibraryBodies.h"
#include "vm/library/objects/ObjectClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/JSONClass.h"
#include "vm/strings/VmString.h"

namespace Nerith::CoreLibraryAbc::Compiled {

namespace {

namespace Abc = Nerith::CoreLibraryAbc;

constexpr auto kReviverField =
    slotField<ScriptInstance*>(Abc::Walker::Instance::kAnchor, Abc::Walker::Instance::Offset::reviver);

// value is C, for a builtin class C.
bool isOfBuiltinClass(CompiledFrame& frame, TaggedValue value, uint32_t classId) {
    return aotIsType(frame.rec(), value, frame.toplevel()->builtinClass(classId)->toValue());
}

// Math.min(10, Math.floor(n)) blanks.
Nerith::String* blanksGap(CompiledFrame& frame, double n) {
    // (Math.min gives NaN for NaN, where std::fmin would give 10.)
    const double floor = std::floor(n);
    const double count = floor < 10 || std::isnan(floor) ? floor : 10.0;
    Nerith::String* blanks = frame.text("          ");
    if (!(count > 0))
        return frame.core()->emptyString();
    return blanks->substring(frame.core()->sharedStrings(), 0, int32_t(count));
}

}  // namespace

// JSON cannot be constructed (its class object refuses); the constructor
// does what Object's does: nothing.
TaggedValue JSON::constructor(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

// public static function parse(text:String, reviver:Function = null):Object {
//     if (text === null || text === undefined) Error.throwError(SyntaxError, 1132);
//     var result:* = parseCore(text);
//     if (reviver === null) return result;
//     return new Walker(reviver).walk({"": result}, "");
// }
// (A String parameter holds null for both null and undefined.)
TaggedValue JSON::static_parse(ScriptInstance* self, Nerith::String* text, ScriptInstance* reviver,
                               MethodEnv* env) {
    CompiledFrame frame(env);
    if (text == nullptr)
        frame.toplevel()->throwErrorOfClass(Abc::SyntaxError::kClassId, kErrorJsonInvalidParseInput);
    const TaggedValue result = static_cast<JSONClass*>(self)->parseCore(text);
    if (reviver == nullptr)
        return result;
    const TaggedValue walker =
        frame.construct(frame.getDefinition(Abc::Script_JSON::Global::Name::Walker), reviver);
    ScriptInstance* holder = frame.toplevel()->objectClass()->constructNoArguments();
    Nerith::String* empty = frame.core()->emptyString();
    holder->setNamedProperty(stringValue(empty), result);
    const TaggedValue revived = frame.callMethod<TaggedValue(ScriptInstance*, TaggedValue, Nerith::String*)>(
        Abc::Walker::Instance::Name::walk, scriptObjectOf(walker), holder->toValue(), empty);
    return aotUndefinedToNull(revived);
}

// public static function stringify(value:Object, replacer:* = null, space:* = null):String {
//     if (!(replacer === null || replacer is Function || replacer is Array))
//         Error.throwError(TypeError, 1131);
//     if (!(space === null || space is String || space is Number)) space = null;
//     var gap:String = "";
//     if (space is String) gap = space.length > 10 ? space.substring(0, 10) : space;
//     else if (space is Number) gap = "          ".substring(0, Math.min(10, Math.floor(space)));
//     if (replacer === null) return stringifySpecializedToString(value, null, null, gap);
//     if (replacer is Array)
//         return stringifySpecializedToString(value, computePropertyList(replacer), null, gap);
//     return stringifySpecializedToString(value, null, replacer, gap);
// }
Nerith::String* JSON::static_stringify(ScriptInstance* self, TaggedValue value, TaggedValue replacer,
                                       TaggedValue space, MethodEnv* env) {
    CompiledFrame frame(env);
    const bool replacerIsFunction = isOfBuiltinClass(frame, replacer, kBuiltinClassFunction);
    const bool replacerIsArray = isOfBuiltinClass(frame, replacer, kBuiltinClassArray);
    if (!(replacer == kNullObjectValue || replacerIsFunction || replacerIsArray))
        frame.toplevel()->throwErrorOfClass(Abc::TypeError::kClassId, kErrorJsonInvalidReplacer);
    Nerith::String* gap = frame.core()->emptyString();
    if (isStringValue(space) && !isNull(space)) {
        Nerith::String* text = stringOf(space);
        gap = text->length() > 10 ? text->substring(frame.core()->sharedStrings(), 0, 10) : text;
    } else if (isNumberValue(space)) {
        gap = blanksGap(frame, aotNumberValueToDouble(space));
    }
    auto* json = static_cast<JSONClass*>(self);
    if (replacer == kNullObjectValue)
        return json->stringifySpecializedToString(value, nullptr, nullptr, gap);
    if (replacerIsArray) {
        ScriptInstance* propertyList = frame.callMethod<ScriptInstance*(ScriptInstance*, ScriptInstance*)>(
            Abc::JSON::Static::Name::computePropertyList, self, scriptObjectOf(replacer));
        return json->stringifySpecializedToString(value, propertyList, nullptr, gap);
    }
    return json->stringifySpecializedToString(value, nullptr, scriptObjectOf(replacer), gap);
}

// private static function computePropertyList(r:Array):Array {
//     var list:Array = [], seen:Object = {};
//     for (var i:uint = 0, n:uint = r.length; i < n; i++) {
//         if (!r.hasOwnProperty(i)) continue;
//         var v:* = r[i];
//         var s:String = v is String ? v : v is Number ? String(v) : null;
//         if (s !== null && !seen.hasOwnProperty(s)) { seen[s] = true; list[list.length] = s; }
//     }
//     return list;
// }
// (The seen set asks for its own properties: reading seen[s] would find
// Object.prototype's functions and drop names such as "toString".)
ScriptInstance* JSON::static_computePropertyList(ScriptInstance*, ScriptInstance* r, MethodEnv* env) {
    CompiledFrame frame(env);
    if (r == nullptr)
        aotThrowNullReference(env);
    AvmCore* core = frame.core();
    ObjectClass* object = corelibrary::objectClass(frame);
    ScriptInstance* list = aotNewArray(frame.rec(), 0, nullptr);
    ScriptInstance* seen = frame.toplevel()->objectClass()->constructNoArguments();
    const uint32_t length = aotToUint(corelibrary::getPublic(frame, r->toValue(), "length"));
    uint32_t count = 0;
    for (uint32_t i = 0; i < length; i++) {
        if (!object->_hasOwnProperty(r->toValue(), core->unsignedToText(i)))
            continue;
        const TaggedValue v = aotGetUintIndex(frame.rec(), i, r->toValue());
        Nerith::String* s = nullptr;
        if (isStringValue(v) && !isNull(v))
            s = stringOf(v);
        else if (isNumberValue(v))
            s = core->valueToString(v);
        if (s == nullptr || object->_hasOwnProperty(seen->toValue(), s))
            continue;
        frame.toplevel()->setPublicProperty(seen->toValue(), s, kTrueValue);
        list->setIndexedProperty(count++, stringValue(s));
    }
    return list;
}

// public function Walker(reviver:Function) { super(); this.reviver = reviver; }
TaggedValue Walker::constructor(ScriptInstance* self, ScriptInstance* reviver, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kReviverField.set(self, reviver);
    return kUndefinedValue;
}

// internal function walk(holder:Object, name:String):* {
//     var val:* = holder[name];
//     if (val === undefined) val = null;
//     if (val is Array) {
//         for (var i:uint = 0, n:uint = val.length; i < n; i++) {
//             var element:* = walk(val, String(i));
//             if (element === undefined) delete val[i]; else val[i] = element;
//         }
//     } else if (val !== null && !(val is Boolean) && !(val is Number) && !(val is String)) {
//         for (var k:String in val) {
//             if (!val.hasOwnProperty(k)) break;
//             element = walk(val, k);
//             if (element === undefined) delete val[k]; else val[k] = element;
//         }
//     }
//     return reviver.call(holder, name, val);
// }
TaggedValue Walker::walk(ScriptInstance* self, TaggedValue holder, Nerith::String* name, MethodEnv* env) {
    CompiledFrame frame(env);
    if (isNullOrUndefined(holder))
        aotThrowNullOrUndefined(env, holder);
    AvmCore* core = frame.core();
    Toplevel* toplevel = frame.toplevel();
    Nerith::String* key = name != nullptr ? name : core->constant(kStrNull);
    TaggedValue val = aotUndefinedToNull(toplevel->getPublicProperty(holder, key));
    using WalkSignature = TaggedValue(ScriptInstance*, TaggedValue, Nerith::String*);
    if (isOfBuiltinClass(frame, val, kBuiltinClassArray)) {
        ScriptInstance* array = scriptObjectOf(val);
        const uint32_t length = aotToUint(corelibrary::getPublic(frame, val, "length"));
        for (uint32_t i = 0; i < length; i++) {
            const TaggedValue element =
                frame.callMethod<WalkSignature>(Abc::Walker::Instance::Name::walk, self, val, core->unsignedToText(i));
            if (element == kUndefinedValue)
                array->deleteIndexedProperty(i);
            else
                aotSetUintIndex(frame.rec(), i, val, element);
        }
    } else if (isObjectValue(val) && !isNull(val)) {
        ScriptInstance* object = scriptObjectOf(val);
        ObjectClass* objects = corelibrary::objectClass(frame);
        TaggedValue cursor = val;
        int32_t index = 0;
        while (frame.hasNext(cursor, index)) {
            Nerith::String* k = aotCoerceToString(frame.rec(), aotNextName(frame.rec(), cursor, index));
            if (!objects->_hasOwnProperty(val, k))
                break;
            const TaggedValue element = frame.callMethod<WalkSignature>(Abc::Walker::Instance::Name::walk, self, val, k);
            if (element == kUndefinedValue)
                object->deleteNamedProperty(stringValue(k));
            else
                toplevel->setPublicProperty(val, k, element);
        }
    }
    ScriptInstance* reviver = kReviverField.get(self);
    if (reviver == nullptr)
        aotThrowNullReference(env);
    return frame.call(reviver->toValue(), holder, name, val);
}

}  // namespace Nerith::CoreLibraryAbc::Compiled
