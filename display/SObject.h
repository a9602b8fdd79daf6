// SObject: a node of a stage's display tree. It knows its parent and
// children, the character it shows, the timeline that drives it, the
// script object (a zarvo.display.DisplayObject) bound to it, its matrix and
// what the pointer's hit test asks of it. Colour transforms and rendering
// come with the display list.
#pragma once

#include <cstdint>
#include <string_view>

#include "display/geometry/Matrix.h"
#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "memory/RCMember.h"

class DisplayList;
class SCharacter;
class ScriptThread;

namespace Nerith {
class ScriptInstance;
}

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

    // The script object bound to the node, or null
    // (PlayerScript::DisplayObject::bindSObject links both ways).
    Nerith::ScriptInstance* scriptObject() const { return m_scriptObject; }
    void setScriptObject(Nerith::ScriptInstance* object) { m_scriptObject = object; }
    // The stage the node belongs to: the one whose root node is its
    // topmost ancestor; null for a node on no stage.
    DisplayList* getDisplayList() const;
    // Set on a stage's root node by its display list.
    void setDisplayList(DisplayList* list) { m_displayList = list; }

    // ---- Placement ----
    // Maps the node's coordinates (twips) to its parent's; the identity at
    // first.
    const MATRIX& matrix() const { return m_matrix; }
    void setMatrix(const MATRIX& matrix) { m_matrix = matrix; }
    // The node's matrix followed by every ancestor's: its coordinates to
    // the stage's.
    void getGlobalMatrix(MATRIX& out) const;
    // A point of the node to the stage, in twips.
    SPOINT localToGlobal(SPOINT local) const;
    // A stage point to the node's coordinates in single precision; a node
    // that maps everything onto a line leaves the point as it is.
    void globalToLocal(float& x, float& y) const;

    // ---- Pointer ----
    // Whether the pointer's hit test may find the node (within its
    // character's bounds).
    bool isHitTestable() const { return m_hitTestable; }
    void setHitTestable(bool on) { m_hitTestable = on; }
    // A menu button: it is clicked by a release over it even when the
    // press began elsewhere.
    bool getTrackAsMenu() const { return m_trackAsMenu; }
    void setTrackAsMenu(bool on) { m_trackAsMenu = on; }

    // ---- The script side's queues ----
    // Flag bits: waiting in a queue being put in display-list order, made
    // by script (`new Sprite()`), waiting for its script object.
    static constexpr uint32_t kQueuedForOrdering = 1u << 16;
    static constexpr uint32_t kScriptCreated = 1u << 17;
    static constexpr uint32_t kQueuedForConstruction = 1u << 30;
    uint32_t flags() const { return m_flags; }
    bool hasFlag(uint32_t flag) const { return (m_flags & flag) != 0; }
    void setFlag(uint32_t flag, bool on) { m_flags = on ? m_flags | flag : m_flags & ~flag; }
    // A content's root: the walk that orders queued nodes starts no higher.
    bool isOrderingRoot() const { return m_orderingRoot; }
    void setOrderingRoot(bool on) { m_orderingRoot = on; }
    // The node's script object has constructed its timeline children:
    // children placed from now on are queued on their own.
    bool childrenConstructed() const { return m_childrenConstructed; }
    void setChildrenConstructed(bool on) { m_childrenConstructed = on; }
    // The instance name ("root1" for the first script content's root);
    // empty for none.
    std::string_view name() const { return m_name.get() != nullptr ? m_name.get() : ""; }
    // Copies the text (null: none).
    void setName(const char* name);

private:
    SObject();

    TXgc::GCMember<SObject> m_parent;
    TXgc::GCMember<SObject> m_firstChild;
    TXgc::GCMember<SObject> m_nextSibling;
    TXgc::GCMember<SCharacter> m_character;
    TXgc::GCMember<ScriptThread> m_thread;
    TXgc::RCMember<Nerith::ScriptInstance> m_scriptObject;
    TXgc::GCMember<DisplayList> m_displayList;
    MATRIX m_matrix;
    uint32_t m_flags = 0;
    bool m_orderingRoot = false;
    bool m_childrenConstructed = false;
    // Collected, not finalized: a display object's finalizer may still
    // reach its node in the sweep that collects both.
    TXgc::GCMember<char> m_name;
    int32_t m_depth = 0;
    bool m_hitTestable = false;
    bool m_trackAsMenu = false;
};
