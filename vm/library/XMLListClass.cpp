#include "vm/library/XMLListClass.h"

#include "vm/library/NativeClassCreation.h"
#include "vm/library/NativeNotImplemented.h"

namespace Nerith {

namespace {

ScriptInstance* createEmptyXMLList(ClassClosure* cls) {
    return createNativeInstance<XMLListObject>(cls);
}

}  // namespace

XMLListClass::XMLListClass(DispatchTable* classTable) : ClassClosure(classTable, createEmptyXMLList) {}

ClassClosure* XMLListClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<XMLListClass>(classTable);
}

String* XMLListObject::AS3_toString() {
    nativeNotImplemented(toplevel(), "XMLList/toString");
}

bool XMLListObject::AS3_hasOwnProperty(TaggedValue) {
    nativeNotImplemented(toplevel(), "XMLList/hasOwnProperty");
}

bool XMLListObject::AS3_propertyIsEnumerable(TaggedValue) {
    nativeNotImplemented(toplevel(), "XMLList/propertyIsEnumerable");
}

ScriptInstance* XMLListObject::AS3_addNamespace(TaggedValue) {
    nativeNotImplemented(toplevel(), "XMLList/addNamespace");
}

ScriptInstance* XMLListObject::AS3_appendChild(TaggedValue) {
    nativeNotImplemented(toplevel(), "XMLList/appendChild");
}

ScriptInstance* XMLListObject::AS3_attribute(TaggedValue) {
    nativeNotImplemented(toplevel(), "XMLList/attribute");
}

ScriptInstance* XMLListObject::AS3_attributes() {
    nativeNotImplemented(toplevel(), "XMLList/attributes");
}

ScriptInstance* XMLListObject::AS3_child(TaggedValue) {
    nativeNotImplemented(toplevel(), "XMLList/child");
}

int32_t XMLListObject::AS3_childIndex() {
    nativeNotImplemented(toplevel(), "XMLList/childIndex");
}

ScriptInstance* XMLListObject::AS3_children() {
    nativeNotImplemented(toplevel(), "XMLList/children");
}

ScriptInstance* XMLListObject::AS3_comments() {
    nativeNotImplemented(toplevel(), "XMLList/comments");
}

bool XMLListObject::AS3_contains(TaggedValue) {
    nativeNotImplemented(toplevel(), "XMLList/contains");
}

ScriptInstance* XMLListObject::AS3_copy() {
    nativeNotImplemented(toplevel(), "XMLList/copy");
}

ScriptInstance* XMLListObject::AS3_descendants(TaggedValue) {
    nativeNotImplemented(toplevel(), "XMLList/descendants");
}

ScriptInstance* XMLListObject::AS3_elements(TaggedValue) {
    nativeNotImplemented(toplevel(), "XMLList/elements");
}

bool XMLListObject::AS3_hasComplexContent() {
    nativeNotImplemented(toplevel(), "XMLList/hasComplexContent");
}

bool XMLListObject::AS3_hasSimpleContent() {
    nativeNotImplemented(toplevel(), "XMLList/hasSimpleContent");
}

ScriptInstance* XMLListObject::AS3_inScopeNamespaces() {
    nativeNotImplemented(toplevel(), "XMLList/inScopeNamespaces");
}

TaggedValue XMLListObject::AS3_insertChildAfter(TaggedValue, TaggedValue) {
    nativeNotImplemented(toplevel(), "XMLList/insertChildAfter");
}

TaggedValue XMLListObject::AS3_insertChildBefore(TaggedValue, TaggedValue) {
    nativeNotImplemented(toplevel(), "XMLList/insertChildBefore");
}

int32_t XMLListObject::AS3_length() {
    nativeNotImplemented(toplevel(), "XMLList/length");
}

TaggedValue XMLListObject::AS3_localName() {
    nativeNotImplemented(toplevel(), "XMLList/localName");
}

TaggedValue XMLListObject::AS3_name() {
    nativeNotImplemented(toplevel(), "XMLList/name");
}

TaggedValue XMLListObject::_namespace(TaggedValue, int32_t) {
    nativeNotImplemented(toplevel(), "XMLList/_namespace");
}

ScriptInstance* XMLListObject::AS3_namespaceDeclarations() {
    nativeNotImplemented(toplevel(), "XMLList/namespaceDeclarations");
}

String* XMLListObject::AS3_nodeKind() {
    nativeNotImplemented(toplevel(), "XMLList/nodeKind");
}

ScriptInstance* XMLListObject::AS3_normalize() {
    nativeNotImplemented(toplevel(), "XMLList/normalize");
}

TaggedValue XMLListObject::AS3_parent() {
    nativeNotImplemented(toplevel(), "XMLList/parent");
}

ScriptInstance* XMLListObject::AS3_processingInstructions(TaggedValue) {
    nativeNotImplemented(toplevel(), "XMLList/processingInstructions");
}

ScriptInstance* XMLListObject::AS3_prependChild(TaggedValue) {
    nativeNotImplemented(toplevel(), "XMLList/prependChild");
}

ScriptInstance* XMLListObject::AS3_removeNamespace(TaggedValue) {
    nativeNotImplemented(toplevel(), "XMLList/removeNamespace");
}

ScriptInstance* XMLListObject::AS3_replace(TaggedValue, TaggedValue) {
    nativeNotImplemented(toplevel(), "XMLList/replace");
}

ScriptInstance* XMLListObject::AS3_setChildren(TaggedValue) {
    nativeNotImplemented(toplevel(), "XMLList/setChildren");
}

void XMLListObject::AS3_setLocalName(TaggedValue) {
    nativeNotImplemented(toplevel(), "XMLList/setLocalName");
}

void XMLListObject::AS3_setName(TaggedValue) {
    nativeNotImplemented(toplevel(), "XMLList/setName");
}

void XMLListObject::AS3_setNamespace(TaggedValue) {
    nativeNotImplemented(toplevel(), "XMLList/setNamespace");
}

ScriptInstance* XMLListObject::AS3_text() {
    nativeNotImplemented(toplevel(), "XMLList/text");
}

String* XMLListObject::AS3_toXMLString() {
    nativeNotImplemented(toplevel(), "XMLList/toXMLString");
}

}  // namespace Nerith
