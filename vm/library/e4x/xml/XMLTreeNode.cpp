#include "vm/library/e4x/xml/XMLTreeNode.h"

#include "memory/GCBase.h"
#include "vm/library/e4x/xml/XMLNodeNameRecord.h"
#include "vm/strings/VmString.h"

namespace Nerith {

XMLTreeNode::XMLTreeNode(XMLNodeKind kind, XMLTreeNode* parent) : m_kind(kind) {
    if (parent != nullptr)
        setParent(parent);
}

XMLTreeNode* XMLTreeNode::createLeaf(TXgc::GC* gc, XMLNodeKind kind, XMLTreeNode* parent, String* value) {
    XMLTreeNode* node = new (gc, kAllocFlags) XMLTreeNode(kind, parent);
    node->setValue(value);
    return node;
}

XMLTreeNode::~XMLTreeNode() {
    // A record is collected on its own; only a bare name is counted here.
    if (!hasNameRecord())
        TXgc::GCBase::clearRCField(&m_nameWord);
    m_nameWord = 0;
    TXgc::GCBase::clearRCField(&m_value);
}

void XMLTreeNode::setValue(String* value) {
    if (isElement())
        return;
    TXgc::GCBase::of(this)->writeBarrierRC(this, &m_value, value);
}

void XMLTreeNode::setBareName(String* name) {
    TXgc::GCBase::of(this)->writeBarrierRC(this, &m_nameWord, name);
}

void XMLTreeNode::setNameRecord(XMLNodeNameRecord* record) {
    TXgc::GCBase* gc = TXgc::GCBase::of(this);
    if (!hasNameRecord())
        gc->writeBarrierRC(this, &m_nameWord, nullptr);
    // The barrier sees the plain pointer; the tag bit goes on afterwards,
    // before anything else can run.
    gc->writeBarrier(this, &m_nameWord, record);
    m_nameWord |= 1;
}

bool XMLTreeNode::traceExact(TXgc::GCBase* gc, size_t) {
    gc->markReachable(reinterpret_cast<const void*>(m_nameWord & ~uintptr_t(1)));
    gc->markReachable(m_parent.get());
    gc->markReachable(m_value);
    return false;
}

// ---- XMLElementNode ----

XMLElementNode* XMLElementNode::create(TXgc::GC* gc, XMLTreeNode* parent) {
    return new (gc, kAllocFlags) XMLElementNode(parent);
}

void XMLElementNode::addAttribute(XMLTreeNode* attribute) {
    m_attributes.make(TXgc::GCBase::gcOf(this), 1).add(attribute);
}

void XMLElementNode::clearAttributes() {
    if (m_attributes.present())
        m_attributes.list().clear();
}

void XMLElementNode::reserveAttributes(uint32_t count) {
    m_attributes.make(TXgc::GCBase::gcOf(this), count).reserve(count);
}

void XMLElementNode::addNamespace(Namespace* ns) {
    m_namespaces.make(TXgc::GCBase::gcOf(this), 1).add(ns);
}

void XMLElementNode::clearNamespaces() {
    if (m_namespaces.present())
        m_namespaces.list().clear();
}

void XMLElementNode::reserveNamespaces(uint32_t count) {
    m_namespaces.make(TXgc::GCBase::gcOf(this), count).reserve(count);
}

void XMLElementNode::appendChild(XMLTreeNode* child) {
    child->setParent(this);
    m_children.make(TXgc::GCBase::gcOf(this), 1).add(child);
}

void XMLElementNode::setChildAt(uint32_t i, XMLTreeNode* child) {
    m_children.make(TXgc::GCBase::gcOf(this), i + 1).set(i, child);
}

void XMLElementNode::insertChildAt(uint32_t i, XMLTreeNode* child) {
    m_children.make(TXgc::GCBase::gcOf(this), 1).insert(i, child);
}

void XMLElementNode::clearChildren() {
    if (m_children.present())
        m_children.list().clear();
}

void XMLElementNode::reserveChildren(uint32_t count) {
    m_children.make(TXgc::GCBase::gcOf(this), count).reserve(count);
}

int32_t XMLElementNode::indexOfChild(const XMLTreeNode* child) const {
    return m_children.present() ? m_children.list().indexOf(const_cast<XMLTreeNode*>(child)) : -1;
}

bool XMLElementNode::traceExact(TXgc::GCBase* gc, size_t cursor) {
    XMLTreeNode::traceExact(gc, cursor);
    if (m_attributes.present())
        m_attributes.list().traceExact(gc);
    if (m_children.present())
        m_children.list().traceExact(gc);
    if (m_namespaces.present())
        m_namespaces.list().traceExact(gc);
    return false;
}

}  // namespace Nerith
