// SObject: a node of a stage's display tree. It knows its parent and
// children, the character it shows and the timeline that drives it.
// Matrices, colour transforms, rendering and hit testing come with the
// display list.
#pragma once

#include <cstdint>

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

private:
    SObject() = default;

    TXgc::GCMember<SObject> m_parent;
    TXgc::GCMember<SObject> m_firstChild;
    TXgc::GCMember<SObject> m_nextSibling;
    TXgc::GCMember<SCharacter> m_character;
    TXgc::GCMember<ScriptThread> m_thread;
    int32_t m_depth = 0;
};
