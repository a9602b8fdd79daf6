// XMLNodeImpl: the native record behind a legacy "XMLNode" (and, through
// XMLDocumentImpl, "XML") object. The records form the tree; the script
// objects are faces made on demand, and the attributes object and the
// childNodes array too.
//
// A parsed tree keeps its source text once: a node's name or value is a
// slice (offset, length) of the record `value`, and a value that holds
// entity references is decoded on its first read.
//
// The children are an intrusive list (every child, hidden ones included)
// whose first child's back link names the last, so a record needs no field
// for the end of its list; the script-visible links (firstChild, the
// siblings) are read from it, passing over the hidden declaration nodes
// that version 5 content keeps. Walks over the tree (serialization, deep
// clones) are loops, never recursion, so a tree of any depth is safe.
#pragma once

#include <cstdint>
#include <string>

#include "legacy/ScriptAtom.h"
#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "memory/RCMember.h"

class LegacyHost;
class ScriptObject;
class StringRep16;

// The kinds of legacy objects whose native data is an XML record.
constexpr uint8_t kObjectKindXMLDocument = 10;
constexpr uint8_t kObjectKindXMLNode = 11;

// What a node makes only when it is asked: its faces (the script object
// and the childNodes array), its attributes object and the parts of its
// name. A parse makes tens of thousands of nodes that never need them, and
// holding the counted references here leaves the node itself nothing to
// finalize.
class XMLNodeExtras : public TXgc::GCObject {
public:
    static constexpr int kAllocFlags =
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace;

    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    TXgc::RCMember<ScriptObject> scriptObject;
    TXgc::RCMember<ScriptObject> childNodes;
    TXgc::RCMember<ScriptObject> attributes;
    TXgc::GCMember<StringRep16> prefix;
    TXgc::GCMember<StringRep16> localName;
    TXgc::GCMember<StringRep16> namespaceURI;
};

class XMLNodeImpl : public TXgc::GCObject {
public:
    // Zeroed and traced exactly (a parse makes tens of thousands of records:
    // marking their fields by name beats scanning every word); not
    // finalized: the record holds only collected pointers (its counted
    // references are in the extras), so the sweep frees it without a call.
    static constexpr int kAllocFlags = TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagExactTrace;

    enum NodeType : uint8_t {
        kElementNode = 1,
        kTextNode = 3,
        // Kept only by version 5 content, for its declarations.
        kXmlDeclarationNode = 4,
        kDoctypeNode = 5,
    };
    enum State : uint8_t {
        kStateNone = 0,
        kStateName = 1,
        kStateValue = 2,
        // A value whose entity references are not decoded yet.
        kStateEncodedValue = 3,
    };

    // A parentless node whose text is `text` (a name for state 1, a value
    // for 2 and 3; null: none).
    static XMLNodeImpl* create(LegacyHost* host, uint8_t nodeType, StringRep16* text, State state);

    // ---- Identity ----
    virtual bool isDocument() const { return false; }
    uint8_t nodeType() const { return m_nodeType; }
    State state() const { return m_state; }

    // ---- The visible links ----
    XMLNodeImpl* parentNode() const { return m_parentNode; }
    XMLNodeImpl* firstChild() const { return visibleFrom(m_listFirst.get(), false); }
    XMLNodeImpl* lastChild() const { return visibleFrom(lastInList(), true); }
    XMLNodeImpl* nextSibling() const { return m_hidden ? nullptr : visibleFrom(m_listNext.get(), false); }
    XMLNodeImpl* previousSibling() const { return m_hidden ? nullptr : visibleFrom(previousInList(), true); }
    bool hasChildNodes() const { return m_childCount != 0; }
    // Every child in order, hidden ones included.
    uint32_t childCount() const { return m_childCount; }
    XMLNodeImpl* firstInList() const { return m_listFirst; }
    XMLNodeImpl* nextInList() const { return m_listNext; }

    // ---- Texts ----
    // The name of an element (state 1), else null.
    StringRep16* nodeName(LegacyHost* host);
    // The value (states 2 and 3: decoded on first read, then kept decoded),
    // else null.
    StringRep16* nodeValue(LegacyHost* host);
    // The text becomes the node's name (state 1) or value (state 2); the
    // slice and the cached names go (attributes still in the source text are
    // read first).
    void setNodeName(StringRep16* text);
    void setNodeValue(StringRep16* text);
    // The part of the name before its first ":" (a ":" ending the name does
    // not count), empty without one; the rest, or the whole name; the URI
    // declared for the prefix, empty when none is. Null without a name;
    // cached until the name is set again.
    StringRep16* prefix(LegacyHost* host);
    StringRep16* localName(LegacyHost* host);
    StringRep16* namespaceURI(LegacyHost* host);

    // ---- Attributes and namespaces ----
    // The attributes object, made on first use (holding what the parse read
    // for the element, else empty).
    ScriptObject* attributes(LegacyHost* host);
    // A new attributes object holding copies of `source`'s members in their
    // order.
    void copyAttributesFrom(LegacyHost* host, ScriptObject* source);
    // The value declared for the prefix here or in an ancestor ("xmlns"
    // alone or with no ":" as its sixth character declares the default, the
    // empty prefix), or null.
    StringRep16* getNamespaceForPrefix(LegacyHost* host, StringRep16* prefix);
    // The prefix of the first declaration of `uri` (empty for a default
    // declaration), or null.
    StringRep16* getPrefixForNamespace(LegacyHost* host, StringRep16* uri);

    // ---- Tree edits (each keeps the links and the childNodes array) ----
    // Nothing when child is this node, an ancestor, or already a child.
    void appendChild(LegacyHost* host, XMLNodeImpl* child);
    // Without ref as appendChild; nothing when ref is not a child, child
    // already is one, or child is this node or an ancestor.
    void insertBefore(LegacyHost* host, XMLNodeImpl* child, XMLNodeImpl* ref);
    // Nothing unless child is a child of this node.
    void removeChild(LegacyHost* host, XMLNodeImpl* child);
    // No links, no script object; when deep, every descendant too.
    XMLNodeImpl* cloneNode(LegacyHost* host, bool deep);
    bool isSelfOrAncestorOf(const XMLNodeImpl* node) const;

    // ---- Faces ----
    // The object becomes the record's face (a constructed "XMLNode" or
    // "XML" object).
    void adoptScriptObject(ScriptObject* object);
    // Made on first use (class "XMLNode" or "XML" through the host); null
    // for the declaration nodes outside version 5 content.
    ScriptObject* getScriptObject(LegacyHost* host);
    // The childNodes array, made on first use and kept up to date.
    ScriptObject* childNodesArray(LegacyHost* host);

    // ---- Text form ----
    // The node and its descendants as text; a document with its
    // declarations first.
    StringRep16* toString(LegacyHost* host);

    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

protected:
    XMLNodeImpl() = default;
    // Empties the node for a new parse: no text, links, attributes or
    // children (which lose their own links).
    void resetForParse(LegacyHost* host);
    // The text as a slice of `source`; state 3 when `encoded`.
    void setSlice(StringRep16* source, int32_t offset, int32_t length, State state);
    // Adds the child at the end of the list and links it, without the
    // checks of appendChild (the parse builds its tree with it).
    void addChildAtEnd(LegacyHost* host, XMLNodeImpl* child);
    // The serialization of this node (and the document's declarations).
    virtual void writeDeclarations(LegacyHost*, std::u16string&) {}

    uint8_t m_nodeType = kElementNode;
    State m_state = kStateNone;

    // The script object when it was made.
    ScriptObject* faceIfAny() const;

private:
    friend class XMLDocumentImpl;

    // The node's text as units (the slice, the empty text or the whole
    // value); false without any.
    bool textUnits(const char16_t** units, int32_t* count);
    // An element named (state 1) exactly `count` units of `name` (the parse
    // closes an element only on its whole name).
    bool isNamed(const char16_t* name, int32_t count);
    // The parse leaves an element's attributes in the source text, checked;
    // the attributes object is made from the tag when first needed, read
    // again under the rules of the parse (its version and code page flag),
    // so a tree that is only walked never makes one.
    void keepAttributesInSource(int version, bool useCodepage);
    // The attributes object when the node has one or attributes in the
    // source to make it from; else null.
    ScriptObject* attributesIfAny(LegacyHost* host);
    // The node's text as a record (a new record of a slice).
    StringRep16* textRecord(LegacyHost* host);
    void clearNameCaches();
    // Made on first use.
    XMLNodeExtras& extras();
    // The child goes into the list before `before` (null: at the end) and
    // takes this node as parent; whether the visible links pass over it is
    // settled here.
    void linkIn(LegacyHost* host, XMLNodeImpl* child, XMLNodeImpl* before);
    // The child leaves the list.
    void unlink(XMLNodeImpl* child);
    // The first node from `node` on (backwards: towards the list's start)
    // that the visible links do not pass over, or null.
    static XMLNodeImpl* visibleFrom(XMLNodeImpl* node, bool backwards) {
        while (node != nullptr && node->m_hidden)
            node = backwards ? node->previousInList() : node->m_listNext.get();
        return node;
    }
    // The last child (the first child's back link), or null.
    XMLNodeImpl* lastInList() const {
        return m_listFirst != nullptr ? m_listFirst->m_listPrevious.get() : nullptr;
    }
    // The child before this one, or null for the first child (whose back
    // link names the last) and for a node outside any list.
    XMLNodeImpl* previousInList() const {
        const XMLNodeImpl* parent = m_parentNode.get();
        return parent != nullptr && parent->m_listFirst.get() != this ? m_listPrevious.get() : nullptr;
    }
    void updateChildNodesArray(LegacyHost* host);
    // The node's own part of the text: the start tag (or the whole node
    // when it has no children) and its end tag.
    void writeStart(LegacyHost* host, std::u16string& out);
    void writeEnd(LegacyHost* host, std::u16string& out);

    // A declaration node that the visible links (firstChild, the siblings)
    // pass over; set as it joins a list.
    bool m_hidden = false;
    // Not 0 while the attributes are still only in the tag of the source
    // text: a flag, the parse's code page flag and its version (six bits).
    uint8_t m_attributesInSource = 0;
    // Beside the four bytes above.
    uint32_t m_childCount = 0;
    TXgc::GCMember<XMLNodeImpl> m_parentNode;
    // The list of every child; the visible links are read from it. The
    // back link of the first child names the last.
    TXgc::GCMember<XMLNodeImpl> m_listFirst;
    TXgc::GCMember<XMLNodeImpl> m_listNext;
    TXgc::GCMember<XMLNodeImpl> m_listPrevious;
    TXgc::GCMember<XMLNodeExtras> m_extras;
    // The text, or the source text of which the node uses a slice.
    TXgc::GCMember<StringRep16> m_value;
    int32_t m_offset = 0;
    // 0: no slice (an offset other than 0 then means the empty text).
    int32_t m_length = 0;
};

// The record of an XML or XMLNode object (kinds 10 and 11), else null.
XMLNodeImpl* xmlNodeImplOf(ScriptAtom value);
// Binds the record as the object's native data with kind 11 (10 for a
// document).
void attachXMLNodeImpl(ScriptObject* object, XMLNodeImpl* node);

// The text with the five characters " & ' < > written as entities; the
// same record when it holds none of them.
StringRep16* escapeXMLText(LegacyHost* host, StringRep16* text);
// The same, appended to `out`.
void appendEscapedXMLText(const char16_t* units, int32_t count, std::u16string& out);
