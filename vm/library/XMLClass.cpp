#include "vm/library/XMLClass.h"

#include "vm/library/NativeClassCreation.h"
#include "vm/library/NativeNotImplemented.h"
#include "vm/library/xml/XMLTree.h"
#include "vm/library/xml/XMLTreeBuilder.h"
#include "vm/library/xml/XMLWriter.h"

namespace Nerith {

XMLClass::XMLClass(DispatchTable* classTable) : ClassClosure(classTable, constructNotImplemented) {}

ClassClosure* XMLClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<XMLClass>(classTable);
}

XMLParseSettings XMLClass::parseSettings() const {
    XMLParseSettings settings;
    settings.ignoreComments = setting(kIgnoreComments);
    settings.ignoreProcessingInstructions = setting(kIgnoreProcessingInstructions);
    settings.ignoreWhitespace = setting(kIgnoreWhitespace);
    return settings;
}

XMLCopySettings XMLClass::copySettings() const {
    XMLCopySettings settings;
    settings.ignoreComments = setting(kIgnoreComments);
    settings.ignoreProcessingInstructions = setting(kIgnoreProcessingInstructions);
    return settings;
}

XMLPrintSettings XMLClass::printSettings() const {
    XMLPrintSettings settings;
    settings.prettyPrinting = setting(kPrettyPrinting);
    settings.prettyIndent = m_prettyIndent;
    return settings;
}

bool XMLClass::get_ignoreComments() {
    return setting(kIgnoreComments);
}

void XMLClass::set_ignoreComments(bool value) {
    setSetting(kIgnoreComments, value);
}

bool XMLClass::get_ignoreProcessingInstructions() {
    return setting(kIgnoreProcessingInstructions);
}

void XMLClass::set_ignoreProcessingInstructions(bool value) {
    setSetting(kIgnoreProcessingInstructions, value);
}

bool XMLClass::get_ignoreWhitespace() {
    return setting(kIgnoreWhitespace);
}

void XMLClass::set_ignoreWhitespace(bool value) {
    setSetting(kIgnoreWhitespace, value);
}

bool XMLClass::get_prettyPrinting() {
    return setting(kPrettyPrinting);
}

void XMLClass::set_prettyPrinting(bool value) {
    setSetting(kPrettyPrinting, value);
}

int32_t XMLClass::get_prettyIndent() {
    return m_prettyIndent;
}

void XMLClass::set_prettyIndent(int32_t value) {
    m_prettyIndent = value;
}

String* XMLObject::AS3_toString() {
    nativeNotImplemented(toplevel(), "XML/toString");
}

bool XMLObject::AS3_hasOwnProperty(TaggedValue) {
    nativeNotImplemented(toplevel(), "XML/hasOwnProperty");
}

bool XMLObject::AS3_propertyIsEnumerable(TaggedValue) {
    nativeNotImplemented(toplevel(), "XML/propertyIsEnumerable");
}

ScriptInstance* XMLObject::AS3_addNamespace(TaggedValue) {
    nativeNotImplemented(toplevel(), "XML/addNamespace");
}

ScriptInstance* XMLObject::AS3_appendChild(TaggedValue) {
    nativeNotImplemented(toplevel(), "XML/appendChild");
}

ScriptInstance* XMLObject::AS3_attribute(TaggedValue) {
    nativeNotImplemented(toplevel(), "XML/attribute");
}

ScriptInstance* XMLObject::AS3_attributes() {
    nativeNotImplemented(toplevel(), "XML/attributes");
}

ScriptInstance* XMLObject::AS3_child(TaggedValue) {
    nativeNotImplemented(toplevel(), "XML/child");
}

int32_t XMLObject::AS3_childIndex() {
    nativeNotImplemented(toplevel(), "XML/childIndex");
}

ScriptInstance* XMLObject::AS3_children() {
    nativeNotImplemented(toplevel(), "XML/children");
}

ScriptInstance* XMLObject::AS3_comments() {
    nativeNotImplemented(toplevel(), "XML/comments");
}

bool XMLObject::AS3_contains(TaggedValue) {
    nativeNotImplemented(toplevel(), "XML/contains");
}

ScriptInstance* XMLObject::AS3_copy() {
    nativeNotImplemented(toplevel(), "XML/copy");
}

ScriptInstance* XMLObject::AS3_descendants(TaggedValue) {
    nativeNotImplemented(toplevel(), "XML/descendants");
}

ScriptInstance* XMLObject::AS3_elements(TaggedValue) {
    nativeNotImplemented(toplevel(), "XML/elements");
}

bool XMLObject::AS3_hasComplexContent() {
    nativeNotImplemented(toplevel(), "XML/hasComplexContent");
}

bool XMLObject::AS3_hasSimpleContent() {
    nativeNotImplemented(toplevel(), "XML/hasSimpleContent");
}

ScriptInstance* XMLObject::AS3_inScopeNamespaces() {
    nativeNotImplemented(toplevel(), "XML/inScopeNamespaces");
}

TaggedValue XMLObject::AS3_insertChildAfter(TaggedValue, TaggedValue) {
    nativeNotImplemented(toplevel(), "XML/insertChildAfter");
}

TaggedValue XMLObject::AS3_insertChildBefore(TaggedValue, TaggedValue) {
    nativeNotImplemented(toplevel(), "XML/insertChildBefore");
}

TaggedValue XMLObject::AS3_localName() {
    nativeNotImplemented(toplevel(), "XML/localName");
}

TaggedValue XMLObject::AS3_name() {
    nativeNotImplemented(toplevel(), "XML/name");
}

TaggedValue XMLObject::_namespace(TaggedValue, int32_t) {
    nativeNotImplemented(toplevel(), "XML/_namespace");
}

ScriptInstance* XMLObject::AS3_namespaceDeclarations() {
    nativeNotImplemented(toplevel(), "XML/namespaceDeclarations");
}

String* XMLObject::AS3_nodeKind() {
    nativeNotImplemented(toplevel(), "XML/nodeKind");
}

ScriptInstance* XMLObject::AS3_normalize() {
    nativeNotImplemented(toplevel(), "XML/normalize");
}

TaggedValue XMLObject::AS3_parent() {
    nativeNotImplemented(toplevel(), "XML/parent");
}

ScriptInstance* XMLObject::AS3_processingInstructions(TaggedValue) {
    nativeNotImplemented(toplevel(), "XML/processingInstructions");
}

ScriptInstance* XMLObject::AS3_prependChild(TaggedValue) {
    nativeNotImplemented(toplevel(), "XML/prependChild");
}

ScriptInstance* XMLObject::AS3_removeNamespace(TaggedValue) {
    nativeNotImplemented(toplevel(), "XML/removeNamespace");
}

ScriptInstance* XMLObject::AS3_replace(TaggedValue, TaggedValue) {
    nativeNotImplemented(toplevel(), "XML/replace");
}

ScriptInstance* XMLObject::AS3_setChildren(TaggedValue) {
    nativeNotImplemented(toplevel(), "XML/setChildren");
}

void XMLObject::AS3_setLocalName(TaggedValue) {
    nativeNotImplemented(toplevel(), "XML/setLocalName");
}

void XMLObject::AS3_setName(TaggedValue) {
    nativeNotImplemented(toplevel(), "XML/setName");
}

void XMLObject::AS3_setNamespace(TaggedValue) {
    nativeNotImplemented(toplevel(), "XML/setNamespace");
}

ScriptInstance* XMLObject::AS3_text() {
    nativeNotImplemented(toplevel(), "XML/text");
}

String* XMLObject::AS3_toXMLString() {
    nativeNotImplemented(toplevel(), "XML/toXMLString");
}

ScriptInstance* XMLObject::AS3_notification() {
    nativeNotImplemented(toplevel(), "XML/notification");
}

TaggedValue XMLObject::AS3_setNotification(ScriptInstance*) {
    nativeNotImplemented(toplevel(), "XML/setNotification");
}

}  // namespace Nerith
