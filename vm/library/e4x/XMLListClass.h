// XMLListClass and XMLListObject: the class object of XMLList and its
// ordered lists of XML nodes.
//
// A list keeps its items as two parallel lists: the nodes themselves (a
// query result over many nodes allocates no object per node) and, for the
// items read so far, the XML objects that wrap them, so an item reads as
// the same object every time. Neither list holds tagged words, so no
// generic value code can take an item for a value of another kind.
//
// A list remembers where its items came from (its target object and
// target property), so that assigning through an empty query result can
// create the missing element.
//
// The script methods (the AS3 natives) are in XMLListMethods.cpp.
#pragma once

#include <cstdint>

#include "memory/GCList.h"
#include "memory/RCList.h"
#include "memory/RCMember.h"
#include "vm/library/e4x/xml/XMLOptionalList.h"
#include "vm/names/Multiname.h"
#include "vm/objects/ClassClosure.h"
#include "vm/library/e4x/xml/XMLPropertyAccess.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class Namespace;
class XMLListObject;
class XMLObject;
class XMLTreeNode;

class XMLListClass final : public ClassClosure {
public:
    explicit XMLListClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // The XMLList class of `toplevel`.
    static XMLListClass* ofToplevel(Toplevel* toplevel);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    // XMLList(value): convertToXMLList of the value (no value, null and
    // undefined as the empty string); a list is returned as it is.
    TaggedValue call(uint32_t argc, TaggedValue* argv) override;
    // new XMLList(value): a new list with the items and target of a list
    // value; anything else as call.
    TaggedValue construct(uint32_t argc, TaggedValue* argv) override;

    // A new empty list. `targetObject` is an XML object, a list or null;
    // `targetProperty` null for none.
    XMLListObject* createList(ScriptInstance* targetObject, const Multiname* targetProperty);
    // A list itself; an XML value as a list of that one item (its target
    // the item's parent and name); anything else parsed as text in the
    // default XML namespace, every top-level node an item. TypeError 1009
    // and 1010 for null and undefined.
    XMLListObject* convertToXMLList(TaggedValue value);
};
inline const uint32_t XMLListClass::kScriptSlotOffset = sizeof(XMLListClass);

class XMLListObject final : public XMLPropertyAccess<XMLListObject> {
public:
    using XMLPropertyAccess::XMLPropertyAccess;

    // Whether the value is an XMLList object.
    static bool isXMLList(TaggedValue value);

    // ---- Items ----
    uint32_t length() const { return m_nodes.length(); }
    // Item i as an XML object, made on first use and kept; null past the
    // end.
    XMLObject* itemAt(uint32_t i);
    // Item i's node without making its object; null past the end.
    XMLTreeNode* nodeAt(uint32_t i) const;
    // Appends a node as an item; the target is brought up to date later.
    void appendNode(XMLTreeNode* node);
    // A list value: its target becomes this list's (unless it is this list)
    // and its items are appended; an XML value: appended as an item, the
    // target brought up to date later; other values are ignored.
    void appendValue(TaggedValue value);

    // Appends the attributes (for an attribute name) or children of the
    // node that the name covers, reading bare names in `publicNamespace`;
    // returns how many.
    uint32_t appendMatchesOf(const XMLTreeNode* node, const Multiname& name, Namespace* publicNamespace);
    // Appends the node's descendants that the name covers, in document
    // order (for an attribute name the attributes of the node and of every
    // element below it). Error 1023 for a tree too deep for the stack.
    void appendDescendantsOf(const XMLTreeNode* node, const Multiname& name, Namespace* publicNamespace);

    // ---- Target ----
    // An XML object, a list or null.
    ScriptInstance* targetObject() const { return m_targetObject.value(); }
    // Null when the list has none.
    const Multiname* targetProperty() const { return m_hasTargetProperty ? &m_targetProperty.value() : nullptr; }
    void setTargetObject(ScriptInstance* object);
    void setTargetProperty(const Multiname* property);

    // ---- E4X operations (XMLListObjectProperties.cpp) ----
    // Brings the target up to date after XML values were appended: the
    // last item's parent (when the target is an XML object) and name.
    void fixTarget();
    // E4X [[ResolveValue]]: a non-empty list itself; else the target's
    // value of the target property, made (as an empty element) when
    // missing. Null when there is no target to resolve or nothing could be
    // made; TypeError 1089
    // when the target resolves to a list of several items; Error 1023 for
    // a chain of targets too deep for the stack.
    ScriptInstance* resolveValue();
    // A list with the same target holding deep copies of the items.
    XMLListObject* copy();
    // E4X [[Equals]]: undefined equals the empty list; a list of one item
    // equals what its item equals; two lists equal item by item.
    bool equals(TaggedValue value);
    // [[Get]]: an index gives its item or undefined; any other name the
    // list of every element item's matches, targeting this list.
    TaggedValue getXMLProperty(const Multiname& name);
    // [[Put]]: an index name assigns by index; TypeError 1089 for a list of
    // several items; an empty list resolves its target first (silently
    // nothing when it cannot).
    void putXMLProperty(const Multiname& name, TaggedValue value);
    // [[Delete]]: an index name deletes that item (from its parent too);
    // any other name is deleted from every element item. Always true.
    bool deleteXMLProperty(const Multiname& name);
    bool hasXMLProperty(const Multiname& name) const;
    // The descendants of every element item, in order.
    XMLListObject* descendants(const Multiname& name);
    // Empty: true; one item: the item's answer; else whether no item is an
    // element.
    bool hasSimpleContent() const;
    // The items' XML forms, one per line.
    String* toXMLString();

    // ---- ScriptInstance operations ----
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    // The object and its item blocks (not the trees of the items).
    size_t memorySize() const override;
    TaggedValue getDescendants(const Multiname* name) override;
    // The prototype chain's method; else the [[Get]] result called, or,
    // when that is empty and the list holds one item, the item's call.
    TaggedValue callProperty(const Multiname* name, uint32_t argc, TaggedValue* argv) override;
    // Item i, or undefined past the end.
    TaggedValue getIndexedProperty(uint32_t index) const override;
    // E4X [[Put]] by index: past the end a new item is made first (placed
    // in the target after the last item's node), as the target allows.
    void setIndexedProperty(uint32_t index, TaggedValue value) override;
    // The item leaves the list and its parent.
    bool deleteIndexedProperty(uint32_t index) override;
    bool hasIndexedProperty(uint32_t index) const override;
    // Simple content: the items' texts (comments and processing
    // instructions left out); else toXMLString.
    String* toString() override;
    TaggedValue defaultValue() override;
    // A for-in loop sees the indexes as names, a for-each loop the items.
    TaggedValue nextName(uint32_t index) override;
    TaggedValue nextValue(uint32_t index) override;
    uint32_t nextNameIndex(uint32_t index) override;

    // ---- Natives ----
    // The same methods as XMLObject's, as the language gives XML and
    // XMLList one method set; each class's block binds its own. They stay
    // two lists: a list's method maps over its items or, for a method of
    // one node, hands the call to its only item (onlyItem in
    // XMLListMethods.cpp), so no body is shared to declare once.
    String* AS3_toString();
    bool AS3_hasOwnProperty(TaggedValue P);
    bool AS3_propertyIsEnumerable(TaggedValue P);
    ScriptInstance* AS3_addNamespace(TaggedValue ns);
    ScriptInstance* AS3_appendChild(TaggedValue child);
    ScriptInstance* AS3_attribute(TaggedValue arg);
    ScriptInstance* AS3_attributes();
    ScriptInstance* AS3_child(TaggedValue propertyName);
    int32_t AS3_childIndex();
    ScriptInstance* AS3_children();
    ScriptInstance* AS3_comments();
    bool AS3_contains(TaggedValue value);
    ScriptInstance* AS3_copy();
    ScriptInstance* AS3_descendants(TaggedValue name);
    ScriptInstance* AS3_elements(TaggedValue name);
    bool AS3_hasComplexContent();
    bool AS3_hasSimpleContent();
    ScriptInstance* AS3_inScopeNamespaces();
    TaggedValue AS3_insertChildAfter(TaggedValue child1, TaggedValue child2);
    TaggedValue AS3_insertChildBefore(TaggedValue child1, TaggedValue child2);
    int32_t AS3_length();
    TaggedValue AS3_localName();
    TaggedValue AS3_name();
    TaggedValue _namespace(TaggedValue prefix, int32_t count);
    ScriptInstance* AS3_namespaceDeclarations();
    String* AS3_nodeKind();
    ScriptInstance* AS3_normalize();
    TaggedValue AS3_parent();
    ScriptInstance* AS3_processingInstructions(TaggedValue name);
    ScriptInstance* AS3_prependChild(TaggedValue value);
    ScriptInstance* AS3_removeNamespace(TaggedValue ns);
    ScriptInstance* AS3_replace(TaggedValue propertyName, TaggedValue value);
    ScriptInstance* AS3_setChildren(TaggedValue value);
    void AS3_setLocalName(TaggedValue name);
    void AS3_setName(TaggedValue name);
    void AS3_setNamespace(TaggedValue ns);
    ScriptInstance* AS3_text();
    String* AS3_toXMLString();

private:
    // Stores item i's node and object (null: none made yet); i may be the
    // length, which appends.
    void storeItem(uint32_t i, XMLTreeNode* node, ScriptInstance* object);
    ScriptInstance* objectAt(uint32_t i) const;
    TXgc::GCList<XMLTreeNode>& nodes();
    // Appends every item of `other` (which may be this list).
    void appendItemsOf(const XMLListObject* other);
    void removeItemAt(uint32_t i);
    // Puts the items of `other` in place of item i.
    void replaceItemByItemsOf(uint32_t i, const XMLListObject* other);
    // The namespace bare names of item i read in.
    Namespace* publicNamespaceAt(uint32_t i) const;

    // Both made on first use. `m_objects` may be shorter than `m_nodes`:
    // items past its end have no object yet.
    XMLOptionalList<TXgc::GCList<XMLTreeNode>> m_nodes;
    mutable XMLOptionalList<TXgc::RCList<ScriptInstance>> m_objects;
    TXgc::RCMember<ScriptInstance> m_targetObject;
    HeapMultiname m_targetProperty;
    bool m_hasTargetProperty = false;
    // Set when an XML value was appended: fixTarget brings the target up
    // to date.
    bool m_needsTargetFix = false;
};

}  // namespace Nerith
