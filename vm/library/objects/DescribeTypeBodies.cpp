// The compiled bodies of describeType and its helpers: the type describer's
// graph of plain objects (describeTypeJSON) turned into an element tree
// built from copies of the builtin script's XML templates. The elements are
// written as the script writes them, through E4X property access: attribute
// stores, the child list of `x.*` and index stores into it.
#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "vm/core/Toplevel.h"
#include "vm/library/CoreLibraryBodies.h"
#include "vm/names/Multiname.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/values/ValueOperators.h"

namespace Nerith::CoreLibraryAbc::Compiled {

namespace {

namespace Abc = Nerith::CoreLibraryAbc;
namespace Names = Abc::Script_Builtin::Global::Name;

TaggedValue get(CompiledFrame& frame, TaggedValue object, const char* name) {
    return corelibrary::getPublic(frame, object, name);
}

// x.@name = value
void setAttribute(CompiledFrame& frame, TaggedValue x, const char* name, TaggedValue value) {
    Multiname attribute(frame.core()->publicNamespace(), frame.text(name));
    attribute.setAttr(true);
    aotSetProperty(frame.rec(), &attribute, x, value);
}

// x.@name = o.name for each name in order.
void copyAttributes(CompiledFrame& frame, TaggedValue x, TaggedValue o,
                    std::initializer_list<const char*> names) {
    for (const char* name : names)
        setAttribute(frame, x, name, get(frame, o, name));
}

// template.AS3::copy(), the template read by name at each use.
TaggedValue copyOfTemplate(CompiledFrame& frame, uint32_t templateName) {
    return frame.callProperty(Abc::XML::Instance::Name::AS3_copy, frame.getDefinition(templateName));
}

// var kids:XMLList = x.*;
TaggedValue childListOf(CompiledFrame& frame, TaggedValue x) {
    const Multiname anyChild(frame.core()->publicNamespace(), nullptr);
    const TaggedValue kids = aotGetProperty(frame.rec(), &anyChild, x);
    frame.toplevel()->coerceToClassType(kids, frame.core()->builtinTraits().xmlListType);
    return kids;
}

// kids[kids.length()] = element;
void appendThrough(CompiledFrame& frame, TaggedValue kids, TaggedValue element) {
    const int32_t end = aotToInt(frame.callProperty(Abc::XMLList::Instance::Name::AS3_length, kids));
    frame.setIndex(kids, end, element);
}

// value as the parameter type Array: TypeError 1034 for anything else.
TaggedValue asArray(CompiledFrame& frame, TaggedValue value) {
    frame.toplevel()->coerceToClassType(value, frame.core()->builtinTraits().arrayType);
    return value;
}

ScriptInstance* objectOrNull(TaggedValue value) {
    return isNullOrUndefined(value) ? nullptr : scriptObjectOf(value);
}

}  // namespace

// public function describeType(value:*, flags:uint):XML {
//     var o:Object = describeTypeJSON(value, flags);
//     var x:XML = typeXml.AS3::copy();
//     x.@name = o.name;
//     var bases:Array = o.traits.bases;
//     if (bases != null && bases.length) x.@base = bases[0];
//     x.@isDynamic = o.isDynamic; x.@isFinal = o.isFinal; x.@isStatic = o.isStatic;
//     describeTraits(x, o.traits);
//     var oi:Object = describeTypeJSON(value, flags | USE_ITRAITS);
//     if (oi != null) {
//         var e:XML = factoryXml.AS3::copy();
//         e.@type = oi.name;
//         describeTraits(e, oi.traits);
//         x.AS3::appendChild(e);
//     }
//     return x;
// }
ScriptInstance* Script_Builtin::describeType(ScriptInstance* global, TaggedValue value, uint32_t flags,
                                             MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue self = global->toValue();
    const TaggedValue o = frame.callProperty(Names::describeTypeJSON, self, value, flags);
    const TaggedValue x = copyOfTemplate(frame, Names::typeXml);
    setAttribute(frame, x, "name", get(frame, o, "name"));
    // A type without bases (Object) has a null list, not an empty one: it
    // gets no base attribute rather than an error.
    const TaggedValue bases = get(frame, get(frame, o, "traits"), "bases");
    if (!isNullOrUndefined(bases) && aotToBoolean(get(frame, bases, "length")))
        setAttribute(frame, x, "base", frame.getIndex(bases, 0));
    copyAttributes(frame, x, o, {"isDynamic", "isFinal", "isStatic"});
    frame.callProperty(Names::describeTraits, self, x, get(frame, o, "traits"));

    const uint32_t useInstanceTraits = aotToUint(frame.getDefinition(Names::USE_ITRAITS));
    const TaggedValue oi =
        frame.callProperty(Names::describeTypeJSON, self, value, flags | useInstanceTraits);
    if (!isNullOrUndefined(oi)) {
        const TaggedValue e = copyOfTemplate(frame, Names::factoryXml);
        setAttribute(frame, e, "type", get(frame, oi, "name"));
        frame.callProperty(Names::describeTraits, self, e, get(frame, oi, "traits"));
        frame.callProperty(Abc::XML::Instance::Name::AS3_appendChild, x, e);
    }
    return objectOrNull(x);
}

// internal function describeTraits(x:XML, o:Object):void {
//     var kids:XMLList = x.*;
//     for each (var b:String in o.bases) { e = extendsXml.AS3::copy(); e.@type = b; kids[kids.length()] = e;
//     } for each (var i:String in o.interfaces) { ... implementsXml ... } if (o.constructor !== null) { e =
//     constructorXml.AS3::copy(); describeParams(e, o.constructor); append } for each (var v:Object in
//     o.variables) {
//         e = (v.access == "readonly" ? constantXml : variableXml).AS3::copy();
//         e.@name = v.name; e.@type = v.type; finish(e, v); append }
//     for each (var a:Object in o.accessors) {
//         e = accessorXml.AS3::copy();
//         e.@name = a.name; e.@access = a.access; e.@type = a.type; e.@declaredBy = a.declaredBy;
//         finish(e, a); append }
//     for each (var m:Object in o.methods) {
//         e = methodXml.AS3::copy();
//         e.@name = m.name; e.@declaredBy = m.declaredBy; e.@returnType = m.returnType;
//         describeParams(e, m.parameters); finish(e, m); append }
//     describeMetadata(x, o.metadata);
// }
TaggedValue Script_Builtin::describeTraits(ScriptInstance* global, ScriptInstance* x, TaggedValue o,
                                           MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue self = global->toValue();
    const TaggedValue kids = childListOf(frame, frame.value(x));
    const auto typeElements = [&](const char* list, uint32_t templateName) {
        frame.forEachValue(get(frame, o, list), [&](TaggedValue entry) {
            const TaggedValue type = frame.value(aotCoerceToString(frame.rec(), entry));
            const TaggedValue e = copyOfTemplate(frame, templateName);
            setAttribute(frame, e, "type", type);
            appendThrough(frame, kids, e);
        });
    };
    typeElements("bases", Names::extendsXml);
    typeElements("interfaces", Names::implementsXml);

    const TaggedValue constructor = get(frame, o, "constructor");
    if (!isNull(constructor)) {
        const TaggedValue e = copyOfTemplate(frame, Names::constructorXml);
        frame.callProperty(Names::describeParams, self, e, constructor);
        appendThrough(frame, kids, e);
    }
    frame.forEachValue(get(frame, o, "variables"), [&](TaggedValue v) {
        const bool readOnly =
            aotEquals(frame.rec(), get(frame, v, "access"), stringValue(frame.text("readonly")));
        const TaggedValue e = copyOfTemplate(frame, readOnly ? Names::constantXml : Names::variableXml);
        copyAttributes(frame, e, v, {"name", "type"});
        frame.callProperty(Names::finish, self, e, v);
        appendThrough(frame, kids, e);
    });
    frame.forEachValue(get(frame, o, "accessors"), [&](TaggedValue a) {
        const TaggedValue e = copyOfTemplate(frame, Names::accessorXml);
        copyAttributes(frame, e, a, {"name", "access", "type", "declaredBy"});
        frame.callProperty(Names::finish, self, e, a);
        appendThrough(frame, kids, e);
    });
    frame.forEachValue(get(frame, o, "methods"), [&](TaggedValue m) {
        const TaggedValue e = copyOfTemplate(frame, Names::methodXml);
        copyAttributes(frame, e, m, {"name", "declaredBy", "returnType"});
        frame.callProperty(Names::describeParams, self, e, get(frame, m, "parameters"));
        frame.callProperty(Names::finish, self, e, m);
        appendThrough(frame, kids, e);
    });
    frame.callProperty(Names::describeMetadata, self, frame.value(x),
                       asArray(frame, get(frame, o, "metadata")));
    return kUndefinedValue;
}

// internal function describeParams(x:XML, o:Object):void {
//     var kids:XMLList = x.*;
//     for (var i:* in o) {
//         var p:Object = o[i];
//         var e:XML = parameterXml.AS3::copy();
//         e.@index = i + 1; e.@type = p.type; e.@optional = p.optional;
//         kids[kids.length()] = e;
//     }
// }
TaggedValue Script_Builtin::describeParams(ScriptInstance*, ScriptInstance* x, TaggedValue o,
                                           MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue kids = childListOf(frame, frame.value(x));
    frame.forEachName(o, [&](TaggedValue i) {
        const TaggedValue p = isIntegerValue(i)
                                  ? frame.getIndex(o, integerOf(i))
                                  : frame.toplevel()->getPublicProperty(o, frame.core()->valueToString(i));
        const TaggedValue e = copyOfTemplate(frame, Names::parameterXml);
        setAttribute(frame, e, "index", addValues(frame.core(), i, integerValue(1)));
        copyAttributes(frame, e, p, {"type", "optional"});
        appendThrough(frame, kids, e);
    });
    return kUndefinedValue;
}

// internal function describeMetadata(x:XML, a:Array):void {
//     var kids:XMLList = x.*;
//     for each (var m:Object in a) {
//         var e:XML = metadataXml.AS3::copy();
//         e.@name = m.name;
//         for each (var entry:Object in m.value) {
//             var arg:XML = argXml.AS3::copy();
//             arg.@key = entry.key; arg.@value = entry.value;
//             e.AS3::appendChild(arg);
//         }
//         kids[kids.length()] = e;
//     }
// }
TaggedValue Script_Builtin::describeMetadata(ScriptInstance*, ScriptInstance* x, ScriptInstance* a,
                                             MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue kids = childListOf(frame, frame.value(x));
    frame.forEachValue(frame.value(a), [&](TaggedValue m) {
        const TaggedValue e = copyOfTemplate(frame, Names::metadataXml);
        setAttribute(frame, e, "name", get(frame, m, "name"));
        frame.forEachValue(get(frame, m, "value"), [&](TaggedValue entry) {
            const TaggedValue arg = copyOfTemplate(frame, Names::argXml);
            copyAttributes(frame, arg, entry, {"key", "value"});
            frame.callProperty(Abc::XML::Instance::Name::AS3_appendChild, e, arg);
        });
        appendThrough(frame, kids, e);
    });
    return kUndefinedValue;
}

// internal function finish(x:XML, o:Object):void {
//     if (o.uri !== null) x.@uri = o.uri;
//     if (o.metadata !== null) describeMetadata(x, o.metadata);
// }
TaggedValue Script_Builtin::finish(ScriptInstance* global, ScriptInstance* x, TaggedValue o, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue uri = get(frame, o, "uri");
    if (!isNull(uri))
        setAttribute(frame, frame.value(x), "uri", uri);
    const TaggedValue metadata = get(frame, o, "metadata");
    if (!isNull(metadata))
        frame.callProperty(Names::describeMetadata, global->toValue(), frame.value(x),
                           asArray(frame, metadata));
    return kUndefinedValue;
}

}  // namespace Nerith::CoreLibraryAbc::Compiled
