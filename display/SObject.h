// SObject: a node of a stage's display tree. It knows its parent and
// children, the character it shows, the timeline that drives it and its
// matrix. Colour transforms, rendering and hit testing come with the display
// list.
#pragma once

#include <cstdint>

#include "display/geometry/Matrix.h"
#include "memory/GCMember.h"
#include "memory/GCObject.h"

class SCharacter;
class ScriptThread;

namespace TXgc {
class GC;
}

class SObject : public TXgc::GCObject {
public:
    static SObject* create(TXgc::GC* gc);

    SObject* parent() const { return m_parent; }
    SObject* firstChild() const { return m_firstChild; }
    SObject* nextSibling() const { return m_nextSibling; }
    // Links the node in front of this node's children.
    void addChild(SObject* child);
    // Unlinks the node from its parent's children.
    void removeFromParent();
    // Detaches every child (and their subtrees from this node).
    void removeAllChildren();
    // The node's depth among its siblings; a level's node has the level's
    // number.
    int32_t depth() const { return m_depth; }
    void setDepth(int32_t depth) { m_depth = depth; }

    SCharacter* character() const { return m_character; }
    void setCharacter(SCharacter* character) { m_character = character; }
    // The timeline that owns the node.
    ScriptThread* thread() const { return m_thread; }
    void setThread(ScriptThread* thread) { m_thread = thread; }

    // The node's transform into its parent's space (twips); the identity
    // in fixed form at first.
    const MATRIX& matrix() const { return m_matrix; }
    void setMatrix(const MATRIX& matrix) { m_matrix = matrix; }

private:
    SObject() { m_matrix.setIdentity(MatrixForm::Fixed); }

    TXgc::GCMember<SObject> m_parent;
    TXgc::GCMember<SObject> m_firstChild;
    TXgc::GCMember<SObject> m_nextSibling;
    TXgc::GCMember<SCharacter> m_character;
    TXgc::GCMember<ScriptThread> m_thread;
    int32_t m_depth = 0;
    MATRIX m_matrix;
};
