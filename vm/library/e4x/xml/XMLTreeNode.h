// The E4X node tree behind XML and XMLList values: plain collected nodes
// with no script identity (any number of XML objects may wrap one node).
//
//   XMLTreeNode     every node: kind, parent, name word and value. Leaves
//                   (attribute, text, CDATA, comment, processing
//                   instruction) are this class itself; their value is
//                   always a string, the empty one at least.
//   XMLElementNode  adds attributes, declared namespaces and children.
//
// The name word: 0 for no name; an interned string (a counted reference)
// for a local name whose namespace is the public namespace of whoever reads
// it; or an XMLNodeNameRecord with the low bit set when the namespace must
// be kept or a notification function is set.
//
// A node has at most one parent and sits once in that parent's children
// (or attributes). The tree operations (XMLTree.h) keep it so; the raw
// list operations here do not look at parent fields unless they say so.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCBase.h"
#include "memory/GCList.h"
#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "memory/RCList.h"
#include "vm/library/e4x/xml/XMLOptionalList.h"
#include "vm/names/Namespace.h"

namespace TXgc {
class GC;
}

namespace Nerith {

class String;
class XMLElementNode;
class XMLNodeNameRecord;

// One bit each, so sets of kinds are masks.
enum class XMLNodeKind : uint32_t {
    Attribute = 2,
    Text = 4,
    CData = 8,
    Comment = 16,
    ProcessingInstruction = 32,
    Element = 64,
};

constexpr uint32_t kXMLTextKinds = 12;       // Text, CData
constexpr uint32_t kXMLAttributeOrText = uint32_t(XMLNodeKind::Attribute) | kXMLTextKinds;
constexpr uint32_t kXMLNonElementKinds = 62;  // every kind but Element
constexpr uint32_t kXMLChildLeafKinds = 60;   // leaves that can be children
constexpr uint32_t kXMLChildKinds = 124;      // every kind but Attribute

class XMLTreeNode : public TXgc::GCObject {
public:
    static constexpr int kAllocFlags =
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace;

    // A leaf of `kind` (any kind but Element) holding `value`: every
    // producer passes a string, the empty one at least.
    static XMLTreeNode* createLeaf(TXgc::GC* gc, XMLNodeKind kind, XMLTreeNode* parent, String* value);
    ~XMLTreeNode() override;

    XMLNodeKind kind() const { return m_kind; }
    bool isKindIn(uint32_t mask) const { return (uint32_t(m_kind) & mask) != 0; }
    bool isElement() const { return m_kind == XMLNodeKind::Element; }
    XMLElementNode* asElement();
    const XMLElementNode* asElement() const;

    XMLTreeNode* parent() const { return m_parent; }
    void setParent(XMLTreeNode* parent) { m_parent.set(TXgc::GCBase::of(this), this, parent); }

    // Leaves: the value (never null); elements: null.
    String* value() const { return m_value; }
    void setValue(String* value);

    // ---- The name word ----
    bool hasName() const { return m_nameWord != 0; }
    bool hasNameRecord() const { return (m_nameWord & 1) != 0; }
    XMLNodeNameRecord* nameRecord() const {
        return hasNameRecord() ? reinterpret_cast<XMLNodeNameRecord*>(m_nameWord & ~uintptr_t(1)) : nullptr;
    }
    String* bareName() const { return hasNameRecord() ? nullptr : reinterpret_cast<String*>(m_nameWord); }
    // A bare name (null clears the word); only while there is no record.
    void setBareName(String* name);
    // Replaces a bare name by the record; once set, the record stays.
    void setNameRecord(XMLNodeNameRecord* record);

    // ---- Children (none for leaves) ----
    uint32_t childCount() const;
    // Null when i is not below childCount().
    XMLTreeNode* childAt(uint32_t i) const;

    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

protected:
    XMLTreeNode(XMLNodeKind kind, XMLTreeNode* parent);

private:
    TXgc::GCMember<XMLTreeNode> m_parent;
    // See above; counted when it holds a bare string.
    uintptr_t m_nameWord = 0;
    String* m_value = nullptr;  // counted
    const XMLNodeKind m_kind;
};

class XMLElementNode final : public XMLTreeNode {
public:
    static XMLElementNode* create(TXgc::GC* gc, XMLTreeNode* parent);
    explicit XMLElementNode(XMLTreeNode* parent) : XMLTreeNode(XMLNodeKind::Element, parent) {}

    // ---- Attributes (their parent fields are the caller's) ----
    uint32_t attributeCount() const { return m_attributes.length(); }
    XMLTreeNode* attributeAt(uint32_t i) const { return m_attributes.list().get(i); }
    void addAttribute(XMLTreeNode* attribute);
    void removeAttributeAt(uint32_t i) { m_attributes.list().removeAt(i); }
    void clearAttributes();
    void reserveAttributes(uint32_t count);

    // ---- Declared namespaces ----
    uint32_t namespaceCount() const { return m_namespaces.length(); }
    Namespace* namespaceAt(uint32_t i) const { return m_namespaces.list().get(i); }
    void addNamespace(Namespace* ns);
    void removeNamespaceAt(uint32_t i) { m_namespaces.list().removeAt(i); }
    void clearNamespaces();
    void reserveNamespaces(uint32_t count);

    // ---- Children: raw list changes ----
    uint32_t childCount() const { return m_children.length(); }
    XMLTreeNode* childAt(uint32_t i) const { return i < childCount() ? m_children.list().get(i) : nullptr; }
    // Sets the child's parent to this element and appends it.
    void appendChild(XMLTreeNode* child);
    // Stores at i (the list grows to reach i); parents untouched.
    void setChildAt(uint32_t i, XMLTreeNode* child);
    // Inserts at i shifting the tail; parents untouched.
    void insertChildAt(uint32_t i, XMLTreeNode* child);
    void removeChildAt(uint32_t i) { m_children.list().removeAt(i); }
    // Empties the list; the former children keep their parent fields.
    void clearChildren();
    void reserveChildren(uint32_t count);
    // First index of `child`, or -1.
    int32_t indexOfChild(const XMLTreeNode* child) const;

    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

private:
    XMLOptionalList<TXgc::GCList<XMLTreeNode>> m_attributes;
    XMLOptionalList<TXgc::RCList<Namespace>> m_namespaces;
    XMLOptionalList<TXgc::GCList<XMLTreeNode>> m_children;
};

inline XMLElementNode* XMLTreeNode::asElement() {
    return isElement() ? static_cast<XMLElementNode*>(this) : nullptr;
}
inline const XMLElementNode* XMLTreeNode::asElement() const {
    return isElement() ? static_cast<const XMLElementNode*>(this) : nullptr;
}
inline uint32_t XMLTreeNode::childCount() const {
    return isElement() ? static_cast<const XMLElementNode*>(this)->childCount() : 0;
}
inline XMLTreeNode* XMLTreeNode::childAt(uint32_t i) const {
    return isElement() ? static_cast<const XMLElementNode*>(this)->childAt(i) : nullptr;
}

}  // namespace Nerith
