#include "vm/library/e4x/XMLClass.h"

#include "CoreLibraryConstants.h"
#include "memory/GCBase.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/e4x/QNameClass.h"
#include "vm/library/e4x/XMLListClass.h"
#include "vm/library/e4x/xml/XMLScanner.h"
#include "vm/library/e4x/xml/XMLTreeNode.h"
#include "vm/names/Multiname.h"
#include "vm/strings/VmString.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/types/Traits.h"
#include "vm/library/e4x/xml/XMLTree.h"
#include "vm/library/e4x/xml/XMLTreeBuilder.h"
#include "vm/library/e4x/xml/XMLWriter.h"

namespace Nerith {

namespace {

ScriptInstance* createEmptyXML(ClassClosure* cls) {
    return createNativeInstance<XMLObject>(cls);
}

bool isWhitespaceText(const XMLTreeNode* node) {
    const String* text = node->value();
    for (int32_t i = 0; i < text->length(); i++) {
        if (!isXmlWhitespace(text->charAt(i)))
            return false;
    }
    return true;
}

}  // namespace

XMLClass::XMLClass(DispatchTable* classTable) : ClassClosure(classTable, createEmptyXML) {}

XMLClass* XMLClass::ofToplevel(Toplevel* toplevel) {
    return static_cast<XMLClass*>(toplevel->builtinClass(CoreLibraryAbc::XML::kClassId));
}

ClassClosure* XMLClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<XMLClass>(classTable);
}

XMLObject* XMLClass::wrap(XMLTreeNode* node) {
    auto* made = static_cast<XMLObject*>(createEmptyXML(this));
    made->setNode(node);
    made->setPublicNamespace(core()->currentPublicNamespace());
    return made;
}

XMLObject* XMLClass::convertToXML(TaggedValue value) {
    AvmCore* core = this->core();
    Toplevel* toplevel = this->toplevel();
    if (isNull(value))
        toplevel->throwTypeError(kErrorNullObjectReference);
    if (value == kUndefinedValue)
        toplevel->throwTypeError(kErrorUndefinedTermHasNoProperties);
    if (XMLObject::isXML(core, value))
        return static_cast<XMLObject*>(scriptObjectOf(value));
    if (XMLListObject::isXMLList(value)) {
        auto* list = static_cast<XMLListObject*>(scriptObjectOf(value));
        if (list->length() != 1)
            toplevel->throwTypeError(kErrorXmlMarkupAfterRootElement);
        return list->itemAt(0);
    }
    XMLTreeNode* root = buildXMLTree(toplevel, core->valueToString(value), toplevel->getDefaultNamespace(),
                                     core->currentPublicNamespace(), parseSettings());
    XMLElementNode* wrapper = root->asElement();
    XMLTreeNode* node = nullptr;
    if (wrapper->childCount() == 0) {
        node = XMLTreeNode::createLeaf(core->gc(), XMLNodeKind::Text, nullptr, core->emptyString());
    } else if (wrapper->childCount() == 1) {
        node = wrapper->childAt(0);
    } else {
        for (uint32_t i = 0; i < wrapper->childCount(); i++) {
            XMLTreeNode* child = wrapper->childAt(i);
            if (child->isElement()) {
                if (node != nullptr)
                    toplevel->throwTypeError(kErrorXmlMarkupAfterRootElement);
                node = child;
            } else if (child->kind() == XMLNodeKind::Text && !isWhitespaceText(child)) {
                toplevel->throwTypeError(kErrorXmlMarkupAfterRootElement);
            }
        }
        if (node == nullptr)
            toplevel->throwTypeError(kErrorXmlMarkupAfterRootElement);
    }
    node->setParent(nullptr);
    return wrap(node);
}

TaggedValue XMLClass::call(uint32_t argc, TaggedValue* argv) {
    const TaggedValue value = argc >= 1 ? argv[1] : kUndefinedValue;
    if (isNullOrUndefined(value))
        return convertToXML(stringValue(core()->emptyString()))->toValue();
    return convertToXML(value)->toValue();
}

// XML's script constructor runs Object's only, so the class object's work
// is the whole construction.
TaggedValue XMLClass::construct(uint32_t argc, TaggedValue* argv) {
    const TaggedValue value = argc >= 1 ? argv[1] : kUndefinedValue;
    auto* converted = static_cast<XMLObject*>(scriptObjectOf(call(argc, argv)));
    if (XMLObject::isXML(core(), value) || XMLListObject::isXMLList(value))
        converted = converted->copy();
    return converted->toValue();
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

// ---- XMLObject ----

bool XMLObject::isXML(AvmCore* core, TaggedValue value) {
    Traits* xmlType = core->builtinTraits().xmlType;
    return xmlType != nullptr && isObjectValue(value) && scriptObjectOf(value)->traits()->subtypeof(xmlType);
}

XMLClass* XMLObject::xmlClass() const {
    return static_cast<XMLClass*>(toplevel()->builtinClass(CoreLibraryAbc::XML::kClassId));
}

XMLObject* XMLObject::copy() {
    XMLObject* made = xmlClass()->wrap(XMLTree::deepCopy(node(), toplevel(), xmlClass()->copySettings()));
    made->setPublicNamespace(publicNamespace());
    return made;
}

bool XMLObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_node.get());
        gc->markReachable(m_publicNamespace.value());
    }
    return more;
}

TaggedValue XMLObject::getIndexedProperty(uint32_t index) const {
    return index == 0 ? toValue() : kUndefinedValue;
}

void XMLObject::setIndexedProperty(uint32_t, TaggedValue) {
    toplevel()->throwTypeError(kErrorXmlAssignmentToIndexedXml);
}

bool XMLObject::deleteIndexedProperty(uint32_t) {
    return true;
}

bool XMLObject::hasIndexedProperty(uint32_t index) const {
    return index == 0;
}

String* XMLObject::toString() {
    return xmlNodeToString(toplevel(), node(), publicNamespace(), xmlClass()->printSettings());
}

// A for-in loop sees the one name "0", a for-each loop the object itself.
TaggedValue XMLObject::nextName(uint32_t index) {
    return index == 1 ? stringValue(core()->constant(kStrZero)) : kNullObjectValue;
}

TaggedValue XMLObject::nextValue(uint32_t index) {
    return index == 1 ? toValue() : kUndefinedValue;
}

uint32_t XMLObject::nextNameIndex(uint32_t index) {
    return index == 0 ? 1 : 0;
}

String* XMLObject::AS3_toString() {
    return toString();
}

int32_t XMLObject::AS3_childIndex() {
    return XMLTree::childIndex(node());
}

ScriptInstance* XMLObject::AS3_copy() {
    return copy();
}

bool XMLObject::AS3_hasComplexContent() {
    return XMLTree::hasComplexContent(node());
}

bool XMLObject::AS3_hasSimpleContent() {
    return XMLTree::hasSimpleContent(node());
}

TaggedValue XMLObject::AS3_localName() {
    String* local = XMLTree::localName(node());
    return local != nullptr ? stringValue(local) : kNullObjectValue;
}

TaggedValue XMLObject::AS3_name() {
    Multiname name;
    if (!XMLTree::getQName(node(), name, publicNamespace()))
        return kNullObjectValue;
    auto* qnameClass = static_cast<QNameClass*>(toplevel()->builtinClass(CoreLibraryAbc::QName::kClassId));
    return qnameClass->fromMultiname(name)->toValue();
}

String* XMLObject::AS3_nodeKind() {
    return XMLTree::kindName(core(), node());
}

TaggedValue XMLObject::AS3_parent() {
    XMLTreeNode* parent = node()->parent();
    return parent != nullptr ? xmlClass()->wrap(parent)->toValue() : kUndefinedValue;
}

String* XMLObject::AS3_toXMLString() {
    return xmlNodeToXMLString(toplevel(), node(), publicNamespace(), xmlClass()->printSettings());
}

}  // namespace Nerith
