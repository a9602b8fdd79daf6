// The compiled bodies of XML: the constructor (the class object takes the
// value), the builtin-namespace length, namespace, toJSON and valueOf, the
// settings class methods with the functions that stand for them on the
// class object, and the prototype functions, which forward to the
// builtin-namespace natives (XMLBodySupport.h). The class initializer is in
// ClassInitializerBodies.cpp.
#include <iterator>

#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "vm/library/CoreLibraryBodies.h"
#include "vm/library/e4x/XMLBodySupport.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/names/Multiname.h"

namespace Nerith {

TaggedValue xmlbodies::callPublicToJSON(MethodEnv* env, ScriptInstance* self, String* key) {
    CompiledFrame frame(env);
    const Multiname toJSON(frame.core()->publicNamespace(), frame.text("toJSON"));
    TaggedValue argv[] = {self->toValue(), frame.value(key)};
    return aotCallProperty(frame.rec(), &toJSON, 2, argv);
}

}  // namespace Nerith

namespace Nerith::CoreLibraryAbc::Compiled {

namespace {

namespace Abc = Nerith::CoreLibraryAbc;
using VmString = Nerith::String;

constexpr Traits* BuiltinTraits::*kXMLType = &BuiltinTraits::xmlType;

// The XML class, found by name as the settings methods find it (whatever
// class object they were called on).
XMLClass* xmlClass(CompiledFrame& frame) {
    return static_cast<XMLClass*>(corelibrary::classOfValue(frame, frame.getDefinition(Abc::XML::kName)));
}

// { ignoreComments: .., ignoreProcessingInstructions: .., ignoreWhitespace: ..,
//   prettyPrinting: .., prettyIndent: .. }, created in that order.
ScriptInstance* newSettingsObject(CompiledFrame& frame, bool ignoreComments,
                                  bool ignoreProcessingInstructions, bool ignoreWhitespace,
                                  bool prettyPrinting, int32_t prettyIndent) {
    TaggedValue pairs[] = {
        stringValue(frame.text("ignoreComments")),
        booleanValue(ignoreComments),
        stringValue(frame.text("ignoreProcessingInstructions")),
        booleanValue(ignoreProcessingInstructions),
        stringValue(frame.text("ignoreWhitespace")),
        booleanValue(ignoreWhitespace),
        stringValue(frame.text("prettyPrinting")),
        booleanValue(prettyPrinting),
        stringValue(frame.text("prettyIndent")),
        frame.value(prettyIndent),
    };
    return aotNewObject(frame.rec(), uint32_t(std::size(pairs)), pairs);
}

// if ("name" in o && o.name is Boolean) XML.name = o.name;
template <class Check, class Store>
void applySetting(CompiledFrame& frame, TaggedValue o, const char* name, Check is, Store store) {
    if (!aotIn(frame.rec(), stringValue(frame.text(name)), o))
        return;
    if (!is(corelibrary::getPublic(frame, o, name)))
        return;
    store(corelibrary::getPublic(frame, o, name));
}

}  // namespace

// public function XML(value:* = undefined) { super(); }
TaggedValue XML::constructor(ScriptInstance* self, TaggedValue, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

// AS3 function length():int { return 1; }
int32_t XML::AS3_length(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return 1;
}

// AS3 function namespace(prefix:* = null):* (XMLBodySupport.h)
TaggedValue XML::AS3_namespace_(ScriptInstance* self, TaggedValue prefix, TaggedValue*,
                                uint32_t argumentCount, MethodEnv* env) {
    CompiledFrame frame(env);
    return xmlbodies::namespaceOf(static_cast<XMLObject*>(self), prefix, argumentCount);
}

// AS3 function toJSON(k:String):* { return this.toJSON(k); }
TaggedValue XML::AS3_toJSON(ScriptInstance* self, VmString* k, MethodEnv* env) {
    return xmlbodies::callPublicToJSON(env, self, k);
}

// AS3 function valueOf():XML { return this; }
ScriptInstance* XML::AS3_valueOf(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return self;
}

// AS3 static function settings():Object {
//     return { ignoreComments: XML.ignoreComments, ..., prettyIndent: XML.prettyIndent }; }
TaggedValue XML::static_AS3_settings(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    const bool ignoreComments = xmlClass(frame)->get_ignoreComments();
    const bool ignoreProcessingInstructions = xmlClass(frame)->get_ignoreProcessingInstructions();
    const bool ignoreWhitespace = xmlClass(frame)->get_ignoreWhitespace();
    const bool prettyPrinting = xmlClass(frame)->get_prettyPrinting();
    const int32_t prettyIndent = xmlClass(frame)->get_prettyIndent();
    return newSettingsObject(frame, ignoreComments, ignoreProcessingInstructions, ignoreWhitespace,
                             prettyPrinting, prettyIndent)
        ->toValue();
}

// AS3 static function setSettings(o:Object = null):void {
//     if (o == null) { XML.ignoreComments = true; ...; XML.prettyIndent = 2; return; }
//     if ("ignoreComments" in o && o.ignoreComments is Boolean) XML.ignoreComments = o.ignoreComments;
//     ... the same for the other flags, and prettyIndent when it is a Number.
// }
TaggedValue XML::static_AS3_setSettings(ScriptInstance*, TaggedValue o, MethodEnv* env) {
    CompiledFrame frame(env);
    if (isNullOrUndefined(o)) {
        xmlClass(frame)->set_ignoreComments(true);
        xmlClass(frame)->set_ignoreProcessingInstructions(true);
        xmlClass(frame)->set_ignoreWhitespace(true);
        xmlClass(frame)->set_prettyPrinting(true);
        xmlClass(frame)->set_prettyIndent(2);
        return kUndefinedValue;
    }
    const auto isBoolean = [](TaggedValue v) { return isBooleanValue(v); };
    const auto isNumber = [](TaggedValue v) { return isNumberValue(v); };
    applySetting(frame, o, "ignoreComments", isBoolean,
                 [&](TaggedValue v) { xmlClass(frame)->set_ignoreComments(aotToBoolean(v)); });
    applySetting(frame, o, "ignoreProcessingInstructions", isBoolean,
                 [&](TaggedValue v) { xmlClass(frame)->set_ignoreProcessingInstructions(aotToBoolean(v)); });
    applySetting(frame, o, "ignoreWhitespace", isBoolean,
                 [&](TaggedValue v) { xmlClass(frame)->set_ignoreWhitespace(aotToBoolean(v)); });
    applySetting(frame, o, "prettyPrinting", isBoolean,
                 [&](TaggedValue v) { xmlClass(frame)->set_prettyPrinting(aotToBoolean(v)); });
    applySetting(frame, o, "prettyIndent", isNumber,
                 [&](TaggedValue v) { xmlClass(frame)->set_prettyIndent(aotToInt(v)); });
    return kUndefinedValue;
}

// AS3 static function defaultSettings():Object {
//     return { ignoreComments: true, ignoreProcessingInstructions: true,
//              ignoreWhitespace: true, prettyPrinting: true, prettyIndent: 2 }; }
TaggedValue XML::static_AS3_defaultSettings(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return newSettingsObject(frame, true, true, true, true, 2)->toValue();
}

// ---- The functions on the class object ----
// They close over the class scope, so the class they call is the XML class
// they were made for.

// XML.settings = function ():Object { return AS3::settings(); }
TaggedValue XML::classInitializer_settings(TaggedValue, MethodEnv* env) {
    CompiledFrame frame(env);
    return frame.callProperty(Abc::XML::Static::Name::AS3_settings, frame.capturedScope(0));
}

// XML.setSettings = function (o:* = undefined):void { AS3::setSettings(o === undefined ? null : o); }
TaggedValue XML::classInitializer_setSettings(TaggedValue, TaggedValue o, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(Abc::XML::Static::Name::AS3_setSettings, frame.capturedScope(0),
                       aotUndefinedToNull(o));
    return kUndefinedValue;
}

// XML.defaultSettings = function ():Object { return AS3::defaultSettings(); }
TaggedValue XML::classInitializer_defaultSettings(TaggedValue, MethodEnv* env) {
    CompiledFrame frame(env);
    return frame.callProperty(Abc::XML::Static::Name::AS3_defaultSettings, frame.capturedScope(0));
}

// ---- The prototype functions ----
// Each but the few written out is
//     prototype.name = function (params) { return (this as XML).AS3::name(params); }

bool XML::classInitializer_hasOwnProperty(TaggedValue self, TaggedValue P, MethodEnv* env) {
    return xmlbodies::askOwnProperty(env, self, Abc::XML::kClassId, kXMLType,
                                     Abc::Object::Instance::Name::AS3_hasOwnProperty,
                                     &XMLObject::AS3_hasOwnProperty, P);
}

bool XML::classInitializer_propertyIsEnumerable(TaggedValue self, TaggedValue P, MethodEnv* env) {
    return xmlbodies::askOwnProperty(env, self, Abc::XML::kClassId, kXMLType,
                                     Abc::Object::Instance::Name::AS3_propertyIsEnumerable,
                                     &XMLObject::AS3_propertyIsEnumerable, P);
}

VmString* XML::classInitializer_toString(TaggedValue self, MethodEnv* env) {
    return xmlbodies::prototypeToString<XMLObject>(env, self, Abc::XML::kClassId, kXMLType);
}

// prototype.length = function ():int { return (this as XML).AS3::length(); }
int32_t XML::classInitializer_length(TaggedValue self, MethodEnv* env) {
    CompiledFrame frame(env);
    XMLObject* xml = xmlbodies::receiver<XMLObject>(frame, self, kXMLType);
    return frame.callMethod<int32_t(ScriptInstance*)>(Abc::XML::Instance::Name::AS3_length, xml);
}

TaggedValue XML::classInitializer_namespace_(TaggedValue self, TaggedValue prefix, TaggedValue*,
                                             uint32_t argumentCount, MethodEnv* env) {
    return xmlbodies::forwardNamespace<XMLObject>(env, self, kXMLType, prefix, argumentCount);
}

// prototype.toJSON = function (k:String):String { return "XML"; }
VmString* XML::classInitializer_toJSON(TaggedValue, VmString*, MethodEnv* env) {
    CompiledFrame frame(env);
    return frame.text("XML");
}

ScriptInstance* XML::classInitializer_addNamespace(TaggedValue self, TaggedValue ns, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_addNamespace, ns);
}

ScriptInstance* XML::classInitializer_appendChild(TaggedValue self, TaggedValue child, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_appendChild, child);
}

ScriptInstance* XML::classInitializer_attribute(TaggedValue self, TaggedValue arg, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_attribute, arg);
}

ScriptInstance* XML::classInitializer_attributes(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_attributes);
}

ScriptInstance* XML::classInitializer_child(TaggedValue self, TaggedValue propertyName, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_child, propertyName);
}

int32_t XML::classInitializer_childIndex(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_childIndex);
}

ScriptInstance* XML::classInitializer_children(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_children);
}

ScriptInstance* XML::classInitializer_comments(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_comments);
}

bool XML::classInitializer_contains(TaggedValue self, TaggedValue value, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_contains, value);
}

ScriptInstance* XML::classInitializer_copy(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_copy);
}

ScriptInstance* XML::classInitializer_descendants(TaggedValue self, TaggedValue name, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_descendants, name);
}

ScriptInstance* XML::classInitializer_elements(TaggedValue self, TaggedValue name, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_elements, name);
}

bool XML::classInitializer_hasComplexContent(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_hasComplexContent);
}

bool XML::classInitializer_hasSimpleContent(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_hasSimpleContent);
}

ScriptInstance* XML::classInitializer_inScopeNamespaces(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_inScopeNamespaces);
}

TaggedValue XML::classInitializer_insertChildAfter(TaggedValue self, TaggedValue child1, TaggedValue child2,
                                                   MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_insertChildAfter, child1, child2);
}

TaggedValue XML::classInitializer_insertChildBefore(TaggedValue self, TaggedValue child1, TaggedValue child2,
                                                    MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_insertChildBefore, child1, child2);
}

TaggedValue XML::classInitializer_localName(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_localName);
}

TaggedValue XML::classInitializer_name(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_name);
}

ScriptInstance* XML::classInitializer_namespaceDeclarations(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_namespaceDeclarations);
}

VmString* XML::classInitializer_nodeKind(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_nodeKind);
}

ScriptInstance* XML::classInitializer_normalize(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_normalize);
}

TaggedValue XML::classInitializer_parent(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_parent);
}

ScriptInstance* XML::classInitializer_processingInstructions(TaggedValue self, TaggedValue name,
                                                             MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_processingInstructions, name);
}

ScriptInstance* XML::classInitializer_prependChild(TaggedValue self, TaggedValue value, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_prependChild, value);
}

ScriptInstance* XML::classInitializer_removeNamespace(TaggedValue self, TaggedValue ns, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_removeNamespace, ns);
}

ScriptInstance* XML::classInitializer_replace(TaggedValue self, TaggedValue propertyName, TaggedValue value,
                                              MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_replace, propertyName, value);
}

ScriptInstance* XML::classInitializer_setChildren(TaggedValue self, TaggedValue value, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_setChildren, value);
}

TaggedValue XML::classInitializer_setLocalName(TaggedValue self, TaggedValue name, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_setLocalName, name);
}

TaggedValue XML::classInitializer_setName(TaggedValue self, TaggedValue name, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_setName, name);
}

TaggedValue XML::classInitializer_setNamespace(TaggedValue self, TaggedValue ns, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_setNamespace, ns);
}

ScriptInstance* XML::classInitializer_text(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_text);
}

VmString* XML::classInitializer_toXMLString(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLType, &XMLObject::AS3_toXMLString);
}

}  // namespace Nerith::CoreLibraryAbc::Compiled
