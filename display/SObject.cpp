#include "display/SObject.h"

#include <cstring>

#include "display/geometry/FloatGeometry.h"
#include "memory/GCBase.h"
#include "vm/objects/ScriptInstance.h"

SObject* SObject::create(TXgc::GC* gc) {
    return new (gc, TXgc::gcFlagZero | TXgc::gcFlagHasPointers) SObject();
}

void SObject::setName(const char* name) {
    if (name == nullptr || *name == 0) {
        m_name = nullptr;
        return;
    }
    const size_t length = std::strlen(name);
    auto* copy = static_cast<char*>(TXgc::GCBase::of(this)->alloc(length + 1, TXgc::gcFlagZero));
    std::memcpy(copy, name, length);
    m_name = copy;
}

SObject::SObject() {
    m_matrix.setIdentity(MatrixForm::Float);
}

void SObject::addChild(SObject* child) {
    child->m_parent = this;
    child->m_nextSibling = m_firstChild.get();
    m_firstChild = child;
}

void SObject::removeFromParent() {
    SObject* parent = m_parent;
    if (parent == nullptr)
        return;
    if (parent->m_firstChild.get() == this) {
        parent->m_firstChild = m_nextSibling.get();
    } else {
        SObject* previous = parent->m_firstChild;
        while (previous->m_nextSibling.get() != this)
            previous = previous->m_nextSibling;
        previous->m_nextSibling = m_nextSibling.get();
    }
    m_parent = nullptr;
    m_nextSibling = nullptr;
}

void SObject::removeAllChildren() {
    SObject* child = m_firstChild;
    m_firstChild = nullptr;
    while (child != nullptr) {
        SObject* next = child->m_nextSibling;
        child->m_parent = nullptr;
        child->m_nextSibling = nullptr;
        child = next;
    }
}

DisplayList* SObject::getDisplayList() const {
    const SObject* top = this;
    while (top->m_parent.get() != nullptr)
        top = top->m_parent;
    return top->m_displayList;
}

void SObject::getGlobalMatrix(MATRIX& out) const {
    out = m_matrix;
    for (const SObject* node = m_parent; node != nullptr; node = node->m_parent) {
        MATRIX parent = node->m_matrix;
        MATRIX::concat(out, parent, out);
    }
}

SPOINT SObject::localToGlobal(SPOINT local) const {
    MATRIX global;
    getGlobalMatrix(global);
    SPOINT out;
    global.transformPoint(local, out);
    return out;
}

void SObject::globalToLocal(float& x, float& y) const {
    MATRIX global;
    getGlobalMatrix(global);
    MATRIX inverse;
    if (global.invert(inverse, MatrixForm::Float) == 0)
        return;
    if (!inverse.isFloat)
        inverse.toFloat();
    FloatPoint point{x, y};
    inverse.transformFloatPoint(point, point);
    x = point.x;
    y = point.y;
}
