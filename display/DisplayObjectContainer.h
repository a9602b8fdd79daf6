// The class object and engine side of zarvo.display.DisplayObjectContainer:
// the natives that add, remove and find children. They check their
// arguments and hand the list work (with its events) to the display list.
#pragma once

#include <cstdint>

#include "display/InteractiveObject.h"

class DisplayList;
class SObject;

namespace Nerith {
class String;
}

namespace TXgc {
template <class T>
class GCList;
}

namespace PlayerScript {

class ContainerClass final : public EngineOnlyClass {
public:
    explicit ContainerClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class ContainerObject : public InteractiveObject {
public:
    using InteractiveObject::InteractiveObject;

    // ---- Natives ----
    // TypeError 2007 for null, ArgumentError 2024 for the container itself
    // and 2150 for one of its ancestors.
    Nerith::ScriptInstance* addChild(Nerith::ScriptInstance* child);
    // As addChild; RangeError 2006 for an index outside 0..numChildren
    // (0 is never refused).
    Nerith::ScriptInstance* addChildAt(Nerith::ScriptInstance* child, int32_t index);
    // ArgumentError 2025 for an object that is not a child.
    Nerith::ScriptInstance* removeChild(Nerith::ScriptInstance* child);
    // RangeError 2006 outside 0..numChildren - 1.
    Nerith::ScriptInstance* removeChildAt(int32_t index);
    Nerith::ScriptInstance* getChildAt(int32_t index);
    int32_t getChildIndex(Nerith::ScriptInstance* child);
    // The first child of that instance name, or null.
    Nerith::ScriptInstance* getChildByName(Nerith::String* name);
    int32_t get_numChildren();
    // Whether the object is this container or inside it.
    bool contains(Nerith::ScriptInstance* child);
    // RangeError 2006 outside 0..numChildren - 1 (before the child is
    // looked for), then ArgumentError 2025 for an object that is not a child.
    void setChildIndex(Nerith::ScriptInstance* child, int32_t index);
    // The errors of getChildIndex, child1's first.
    void swapChildren(Nerith::ScriptInstance* child1, Nerith::ScriptInstance* child2);
    // RangeError 2006 for either index outside the children.
    void swapChildrenAt(int32_t index1, int32_t index2);
    // Removes the children from beginIndex to endIndex inclusive, each with
    // its events; RangeError 2006 for a negative or reversed range, or an
    // end past the last child (unless it is the default, 0x7FFFFFFF).
    void removeChildren(int32_t beginIndex, int32_t endIndex);
    void stopAllMovieClips();
    bool get_mouseChildren() { return (flags() & kMouseChildren) != 0; }
    // A change forgets the stage's pointer target.
    void set_mouseChildren(bool value);

    // ---- Natives: pointer and focus (DisplayObjectContainerPointer.cpp) ----
    // Whether keyboard navigation enters the children (default true).
    bool get_tabChildren();
    // "tabChildrenChange" (bubbling) on a change.
    void set_tabChildren(bool value);
    // The display objects whose own content lies under the stage point
    // (whole pixels), in the order drawn; TypeError 2007 for null.
    // The objects under the point that the caller may reach, and whether
    // others lie there.
    Nerith::ScriptInstance* getObjectsUnderPoint(Nerith::ScriptInstance* point);
    bool areInaccessibleObjectsUnderPoint(Nerith::ScriptInstance* point);

    // ---- Natives: static text (DisplayObjectContainerSnapshot.cpp) ----
    // A new snapshot of the static texts among the children, found again
    // by instance names; null when the container has none to give.
    Nerith::ScriptInstance* get_textSnapshot();

private:
    // The child argument as a display object: TypeError 2007 for null.
    DisplayObject* checkedChild(Nerith::ScriptInstance* child);
    // Legacy content that script content loaded stays where its Loader
    // put it: from SWF 10 on, an AVM1Movie that has a parent raises
    // ArgumentError 2180.
    void refuseLegacyMove(DisplayObject* child);
    // The child's node at `index` of a fresh child index: RangeError 2006
    // outside the children.
    SObject* childNodeAt(int32_t index);
    // Whether running code may be handed the child; SecurityError 2047
    // naming `operation` when another sandbox made it out of reach.
    bool mayHandOut(Nerith::ScriptInstance* child, const char* operation);
    // The nodes of the subtree under the point (a Point in stage pixels)
    // that have script objects, in drawing order, this container left out.
    void collectObjectsUnderPoint(Nerith::ScriptInstance* point, TXgc::GCList<SObject>& out);
    // The object was made by the caller's context or one it may reach.
    bool mayReachObject(Nerith::ScriptInstance* object);
    void insertChild(DisplayObject* child, int32_t index);
    // Takes the child off the list (with its events), then lets go of the
    // render caches and cached bitmaps of its subtree.
    void removeAndRelease(SObject* child);
    // The list work of insertions and removals: an off-stage container uses
    // the main stage's list, which only needs the player.
    DisplayList* playerList() const;
    [[noreturn]] void raise(uint32_t errorClass, int32_t id, const char* arg = nullptr);
};

}  // namespace PlayerScript
