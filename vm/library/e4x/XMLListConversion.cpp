// The XMLList class object: making lists, converting values to lists, and
// the class's call and construct operations.
#include "CoreLibraryConstants.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/e4x/XMLListClass.h"
#include "vm/library/e4x/xml/XMLTree.h"
#include "vm/library/e4x/xml/XMLTreeBuilder.h"
#include "vm/library/e4x/xml/XMLTreeNode.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

// "<>a</>" stands for the nodes a: the source without the marks.
String* withoutListMarks(AvmCore* core, String* source) {
    const int32_t length = source->length();
    if (length >= 5 && source->matchesLatin1("<>", 2, 0) && source->matchesLatin1("</>", 3, length - 3))
        return source->substring(core->sharedStrings(), 2, length - 3);
    return source;
}

}  // namespace

XMLListObject* XMLListClass::createList(ScriptInstance* targetObject, const Multiname* targetProperty) {
    auto* list = static_cast<XMLListObject*>(createNativeInstance<XMLListObject>(this));
    list->setTargetObject(targetObject);
    list->setTargetProperty(targetProperty);
    return list;
}

XMLListObject* XMLListClass::convertToXMLList(TaggedValue value) {
    AvmCore* core = this->core();
    Toplevel* toplevel = this->toplevel();
    if (isNull(value))
        toplevel->throwTypeError(kErrorNullObjectReference);
    if (value == kUndefinedValue)
        toplevel->throwTypeError(kErrorUndefinedTermHasNoProperties);
    if (XMLListObject::isXMLList(value))
        return static_cast<XMLListObject*>(scriptObjectOf(value));
    if (XMLObject::isXML(core, value)) {
        auto* item = static_cast<XMLObject*>(scriptObjectOf(value));
        XMLTreeNode* parent = item->node()->parent();
        auto* xmlClass = static_cast<XMLClass*>(toplevel->builtinClass(CoreLibraryAbc::XML::kClassId));
        Multiname name;
        const bool named = XMLTree::getQName(item->node(), name, item->publicNamespace());
        XMLListObject* list = createList(parent != nullptr ? xmlClass->wrap(parent) : nullptr, named ? &name : nullptr);
        list->appendValue(value);
        return list;
    }
    auto* xmlClass = static_cast<XMLClass*>(toplevel->builtinClass(CoreLibraryAbc::XML::kClassId));
    Namespace* defaultNamespace = toplevel->getDefaultNamespace();
    XMLTreeNode* root = buildXMLTree(toplevel, withoutListMarks(core, core->valueToString(value)), defaultNamespace,
                                     core->currentPublicNamespace(), xmlClass->parseSettings());
    XMLElementNode* wrapper = root->asElement();
    XMLListObject* list = createList(nullptr, nullptr);
    const uint32_t count = wrapper->childCount();
    for (uint32_t i = 0; i < count; i++) {
        XMLTreeNode* child = wrapper->childAt(i);
        child->setParent(nullptr);
        if (XMLElementNode* element = child->asElement())
            XMLTree::addInScopeNamespace(element, core, defaultNamespace, core->currentPublicNamespace());
        list->appendNode(child);
    }
    return list;
}

TaggedValue XMLListClass::call(uint32_t argc, TaggedValue* argv) {
    const TaggedValue value = argc >= 1 ? argv[1] : kUndefinedValue;
    if (isNullOrUndefined(value))
        return convertToXMLList(stringValue(core()->emptyString()))->toValue();
    return convertToXMLList(value)->toValue();
}

// XMLList's script constructor runs Object's only, so the class object's
// work is the whole construction.
TaggedValue XMLListClass::construct(uint32_t argc, TaggedValue* argv) {
    const TaggedValue value = argc >= 1 ? argv[1] : kUndefinedValue;
    if (XMLListObject::isXMLList(value)) {
        XMLListObject* list = createList(nullptr, nullptr);
        list->appendValue(value);
        return list->toValue();
    }
    return call(argc, argv);
}

}  // namespace Nerith
