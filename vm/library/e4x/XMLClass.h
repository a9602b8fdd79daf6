// XMLClass and XMLObject: the class object of XML (with the settings of
// XML parsing and printing) and its nodes.
//
// The settings are read at the moment an operation needs them, so a change
// affects later parses, copies and printing only.
//
// The script methods live by theme: XMLObjectMethods.cpp (changes to the
// children), XMLObjectNamespaces.cpp (names and namespaces) and
// XMLObjectQueries.cpp (the queries that answer with lists).
#pragma once

#include <cstdint>

#include "memory/GCMember.h"
#include "memory/RCMember.h"
#include "vm/names/Namespace.h"
#include "vm/objects/ClassClosure.h"
#include "vm/library/e4x/xml/XMLPropertyAccess.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class Multiname;
class XMLListObject;
class XMLObject;
class XMLTreeNode;
struct XMLCopySettings;
struct XMLParseSettings;
struct XMLPrintSettings;

class XMLClass final : public ClassClosure {
public:
    explicit XMLClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // The XML class of `toplevel`.
    static XMLClass* ofToplevel(Toplevel* toplevel);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    // XML(value): an XML value itself; anything else converted.
    TaggedValue call(uint32_t argc, TaggedValue* argv) override;
    // new XML(value): a deep copy of an XML value; anything else converted
    // (no value, null and undefined as the empty string: a text node).
    TaggedValue construct(uint32_t argc, TaggedValue* argv) override;

    // An XML value itself; any other value but null and undefined (TypeError
    // 1009, 1010) parsed as text in the default XML namespace: nothing gives
    // an empty text node, one node that node, several the one element among
    // whitespace, comments, instructions and CDATA (else TypeError 1088).
    XMLObject* convertToXML(TaggedValue value);
    // A new object over `node`, whose bare names read in the current public
    // namespace.
    XMLObject* wrap(XMLTreeNode* node);

    // The settings as the tree operations take them.
    XMLParseSettings parseSettings() const;
    XMLCopySettings copySettings() const;
    XMLPrintSettings printSettings() const;

    // ---- Natives ----
    bool get_ignoreComments();
    void set_ignoreComments(bool value);
    bool get_ignoreProcessingInstructions();
    void set_ignoreProcessingInstructions(bool value);
    bool get_ignoreWhitespace();
    void set_ignoreWhitespace(bool value);
    bool get_prettyPrinting();
    void set_prettyPrinting(bool value);
    int32_t get_prettyIndent();
    void set_prettyIndent(int32_t value);

private:
    enum SettingBit : uint8_t {
        kIgnoreComments = 1,
        kIgnoreProcessingInstructions = 2,
        kIgnoreWhitespace = 4,
        kPrettyPrinting = 8,
    };
    bool setting(SettingBit bit) const { return (m_settings & bit) != 0; }
    void setSetting(SettingBit bit, bool on) { m_settings = on ? (m_settings | bit) : (m_settings & ~bit); }

    uint8_t m_settings = kIgnoreComments | kIgnoreProcessingInstructions | kIgnoreWhitespace | kPrettyPrinting;
    // Any value is kept, negative ones too (they turn indentation off).
    int32_t m_prettyIndent = 2;
};
inline const uint32_t XMLClass::kScriptSlotOffset = sizeof(XMLClass);

class XMLObject final : public XMLPropertyAccess<XMLObject> {
public:
    XMLObject(DispatchTable* vtable, ScriptInstance* delegate) : XMLPropertyAccess(vtable, delegate) {}

    // Null only for an object made without a source.
    XMLTreeNode* node() const { return m_node; }
    void setNode(XMLTreeNode* node) { m_node = node; }
    // The public namespace when the object was made: bare names read in it.
    Namespace* publicNamespace() const { return m_publicNamespace; }
    void setPublicNamespace(Namespace* ns) { m_publicNamespace = ns; }
    // Whether the value is an XML object.
    static bool isXML(AvmCore* core, TaggedValue value);
    // A new object over a deep copy of the node.
    XMLObject* copy();

    // A new object over the node's parent, or null.
    XMLObject* parentObject();

    // ---- E4X operations over E4X names (XMLObjectProperties.cpp) ----
    // [[Get]]: index 0 is the object itself, other indexes undefined; any
    // other name the list of matching attributes or children, targeting
    // this object and the name.
    TaggedValue getXMLProperty(const Multiname& name);
    // [[Put]]: TypeError 1087 for an index; nothing on a node that is not
    // an element, or for a child name that is not an XML name.
    void putXMLProperty(const Multiname& name, TaggedValue value);
    // [[Delete]]: removes every matching attribute or child; always true.
    bool deleteXMLProperty(const Multiname& name);
    // [[HasProperty]].
    bool hasXMLProperty(const Multiname& name) const;
    // The matching descendants in document order (for an attribute name,
    // the attributes of the node and of every descendant element). Error
    // 1023 for a tree too deep for the stack.
    XMLListObject* descendants(const Multiname& name);
    // E4X [[Equals]] with an XML or XMLList value; any other value equals
    // an object of simple content whose text is its string form.
    bool equals(TaggedValue value);

    // ---- Notifications (XMLObjectNotifications.cpp) ----
    // Tells the notification functions of the node and its ancestors, from
    // the node upward: each is called with the global object as receiver
    // and (its own node's object, kind, target, value, detail), the target
    // a new object of this node. A function that throws ends the delivery.
    void notify(String* kind, TaggedValue value, TaggedValue detail);
    // The same with `child`'s new object (or undefined) as detail; only an
    // XML or XMLList value is delivered.
    void notifyChild(String* kind, TaggedValue value, XMLTreeNode* child);

    // ---- ScriptInstance operations ----
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    TaggedValue getDescendants(const Multiname* name) override;
    // The prototype chain's method; else the [[Get]] result called, or,
    // when that is empty and the node has simple content, the String
    // method of the name called on the node's text.
    TaggedValue callProperty(const Multiname* name, uint32_t argc, TaggedValue* argv) override;
    // The string form: an XML value's primitive is its text.
    TaggedValue defaultValue() override;
    // An XML value reads as a list of itself: index 0 is the object.
    TaggedValue getIndexedProperty(uint32_t index) const override;
    // TypeError 1087.
    void setIndexedProperty(uint32_t index, TaggedValue value) override;
    bool deleteIndexedProperty(uint32_t index) override;
    bool hasIndexedProperty(uint32_t index) const override;
    String* toString() override;
    TaggedValue nextName(uint32_t index) override;
    TaggedValue nextValue(uint32_t index) override;
    uint32_t nextNameIndex(uint32_t index) override;

    // ---- Natives ----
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
    ScriptInstance* AS3_notification();
    TaggedValue AS3_setNotification(ScriptInstance* f);

private:
    XMLClass* xmlClass() const;
    // insertChildAfter and insertChildBefore.
    TaggedValue insertChildBeside(TaggedValue child1, TaggedValue child2, bool after);

    TXgc::GCMember<XMLTreeNode> m_node;
    TXgc::RCMember<Namespace> m_publicNamespace;
};

}  // namespace Nerith
