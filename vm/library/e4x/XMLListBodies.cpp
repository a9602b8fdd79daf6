// The compiled bodies of XMLList: the constructor (the class object takes
// the value), the builtin-namespace namespace, toJSON and valueOf, and the
// prototype functions, which forward to the builtin-namespace natives
// (XMLBodySupport.h). The class initializer is in
// ClassInitializerBodies.cpp.
#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "vm/library/e4x/XMLBodySupport.h"
#include "vm/library/e4x/XMLListClass.h"

namespace Nerith::CoreLibraryAbc::Compiled {

namespace {

namespace Abc = Nerith::CoreLibraryAbc;
using VmString = Nerith::String;

constexpr Traits* BuiltinTraits::*kXMLListType = &BuiltinTraits::xmlListType;

}  // namespace

// public function XMLList(value:* = undefined) { super(); }
TaggedValue XMLList::constructor(ScriptInstance* self, TaggedValue, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

// AS3 function namespace(prefix:* = null):* (XMLBodySupport.h)
TaggedValue XMLList::AS3_namespace_(ScriptInstance* self, TaggedValue prefix, TaggedValue*,
                                    uint32_t argumentCount, MethodEnv* env) {
    CompiledFrame frame(env);
    return xmlbodies::namespaceOf(static_cast<XMLListObject*>(self), prefix, argumentCount);
}

// AS3 function toJSON(k:String):* { return this.toJSON(k); }
TaggedValue XMLList::AS3_toJSON(ScriptInstance* self, VmString* k, MethodEnv* env) {
    return xmlbodies::callPublicToJSON(env, self, k);
}

// AS3 function valueOf():XMLList { return this; }
ScriptInstance* XMLList::AS3_valueOf(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return self;
}

// ---- The prototype functions ----
// Each but the few written out is
//     prototype.name = function (params) { return (this as XMLList).AS3::name(params); }

bool XMLList::classInitializer_hasOwnProperty(TaggedValue self, TaggedValue P, MethodEnv* env) {
    return xmlbodies::askOwnProperty(env, self, Abc::XMLList::kClassId, kXMLListType,
                                     Abc::Object::Instance::Name::AS3_hasOwnProperty,
                                     &XMLListObject::AS3_hasOwnProperty, P);
}

bool XMLList::classInitializer_propertyIsEnumerable(TaggedValue self, TaggedValue P, MethodEnv* env) {
    return xmlbodies::askOwnProperty(env, self, Abc::XMLList::kClassId, kXMLListType,
                                     Abc::Object::Instance::Name::AS3_propertyIsEnumerable,
                                     &XMLListObject::AS3_propertyIsEnumerable, P);
}

VmString* XMLList::classInitializer_toString(TaggedValue self, MethodEnv* env) {
    return xmlbodies::prototypeToString<XMLListObject>(env, self, Abc::XMLList::kClassId, kXMLListType);
}

TaggedValue XMLList::classInitializer_namespace_(TaggedValue self, TaggedValue prefix, TaggedValue*,
                                                 uint32_t argumentCount, MethodEnv* env) {
    return xmlbodies::forwardNamespace<XMLListObject>(env, self, kXMLListType, prefix, argumentCount);
}

// prototype.toJSON = function (k:String):String { return "XMLList"; }
VmString* XMLList::classInitializer_toJSON(TaggedValue, VmString*, MethodEnv* env) {
    CompiledFrame frame(env);
    return frame.text("XMLList");
}

ScriptInstance* XMLList::classInitializer_addNamespace(TaggedValue self, TaggedValue ns, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_addNamespace, ns);
}

ScriptInstance* XMLList::classInitializer_appendChild(TaggedValue self, TaggedValue child, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_appendChild, child);
}

ScriptInstance* XMLList::classInitializer_attribute(TaggedValue self, TaggedValue arg, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_attribute, arg);
}

ScriptInstance* XMLList::classInitializer_attributes(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_attributes);
}

ScriptInstance* XMLList::classInitializer_child(TaggedValue self, TaggedValue propertyName, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_child, propertyName);
}

int32_t XMLList::classInitializer_childIndex(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_childIndex);
}

ScriptInstance* XMLList::classInitializer_children(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_children);
}

ScriptInstance* XMLList::classInitializer_comments(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_comments);
}

bool XMLList::classInitializer_contains(TaggedValue self, TaggedValue value, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_contains, value);
}

ScriptInstance* XMLList::classInitializer_copy(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_copy);
}

ScriptInstance* XMLList::classInitializer_descendants(TaggedValue self, TaggedValue name, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_descendants, name);
}

ScriptInstance* XMLList::classInitializer_elements(TaggedValue self, TaggedValue name, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_elements, name);
}

bool XMLList::classInitializer_hasComplexContent(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_hasComplexContent);
}

bool XMLList::classInitializer_hasSimpleContent(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_hasSimpleContent);
}

ScriptInstance* XMLList::classInitializer_inScopeNamespaces(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_inScopeNamespaces);
}

TaggedValue XMLList::classInitializer_insertChildAfter(TaggedValue self, TaggedValue child1,
                                                       TaggedValue child2, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_insertChildAfter, child1, child2);
}

TaggedValue XMLList::classInitializer_insertChildBefore(TaggedValue self, TaggedValue child1,
                                                        TaggedValue child2, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_insertChildBefore, child1, child2);
}

int32_t XMLList::classInitializer_length(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_length);
}

TaggedValue XMLList::classInitializer_localName(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_localName);
}

TaggedValue XMLList::classInitializer_name(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_name);
}

ScriptInstance* XMLList::classInitializer_namespaceDeclarations(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_namespaceDeclarations);
}

VmString* XMLList::classInitializer_nodeKind(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_nodeKind);
}

ScriptInstance* XMLList::classInitializer_normalize(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_normalize);
}

TaggedValue XMLList::classInitializer_parent(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_parent);
}

ScriptInstance* XMLList::classInitializer_processingInstructions(TaggedValue self, TaggedValue name,
                                                                 MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_processingInstructions, name);
}

ScriptInstance* XMLList::classInitializer_prependChild(TaggedValue self, TaggedValue value, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_prependChild, value);
}

ScriptInstance* XMLList::classInitializer_removeNamespace(TaggedValue self, TaggedValue ns, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_removeNamespace, ns);
}

ScriptInstance* XMLList::classInitializer_replace(TaggedValue self, TaggedValue propertyName,
                                                  TaggedValue value, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_replace, propertyName, value);
}

ScriptInstance* XMLList::classInitializer_setChildren(TaggedValue self, TaggedValue value, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_setChildren, value);
}

TaggedValue XMLList::classInitializer_setLocalName(TaggedValue self, TaggedValue name, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_setLocalName, name);
}

TaggedValue XMLList::classInitializer_setName(TaggedValue self, TaggedValue name, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_setName, name);
}

TaggedValue XMLList::classInitializer_setNamespace(TaggedValue self, TaggedValue ns, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_setNamespace, ns);
}

ScriptInstance* XMLList::classInitializer_text(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_text);
}

VmString* XMLList::classInitializer_toXMLString(TaggedValue self, MethodEnv* env) {
    return xmlbodies::forward(env, self, kXMLListType, &XMLListObject::AS3_toXMLString);
}

}  // namespace Nerith::CoreLibraryAbc::Compiled
