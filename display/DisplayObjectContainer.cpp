#include "display/DisplayObjectContainer.h"

#include <vector>

#include "PlayerLibraryConstants.h"
#include "display/AVM1MovieObject.h"
#include "display/DisplayList.h"
#include "display/MovieClipObject.h"
#include "display/SObject.h"
#include "memory/GCBase.h"
#include "memory/GCList.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EventSecurity.h"
#include "player/script/events/PlayerClassCheck.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/errors/ErrorIds.h"
#include "player/script/PlayerErrorIds.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorAddSelf = 2024;
constexpr int32_t kErrorNotAChild = 2025;
constexpr int32_t kErrorAddAncestor = 2150;
constexpr int32_t kErrorMoveLegacyContent = 2180;
constexpr int kFirstLegacyMoveRefusingVersion = 10;
// removeChildren's default end: to the last child.
constexpr int32_t kToTheLastChild = 0x7FFFFFFF;

void refreshChildIndex(SObject* node) {
    if (node->hasFlag(SObject::kChildIndexStale))
        node->rebuildChildIndex();
}

}  // namespace

ContainerClass::ContainerClass(Nerith::DispatchTable* classTable)
    : EngineOnlyClass(classTable, Nerith::createNativeInstance<ContainerObject>) {}

Nerith::ClassClosure* ContainerClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<ContainerClass>(classTable);
}

void ContainerObject::raise(uint32_t errorClass, int32_t id, const char* arg) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (arg != nullptr)
        toplevel->throwPlayerErrorOfClass(errorClass, id, {toplevel->errorArg(arg)});
    toplevel->throwPlayerErrorOfClass(errorClass, id);
}

DisplayObject* ContainerObject::checkedChild(Nerith::ScriptInstance* child) {
    if (child == nullptr)
        raise(Nerith::kBuiltinClassTypeError, Nerith::kErrorNullParameter, "child");
    return static_cast<DisplayObject*>(child);
}

void ContainerObject::refuseLegacyMove(DisplayObject* child) {
    if (!isPlayerClassInstance(playerCore(), child, PlayerLibraryAbc::AVM1Movie::kClassId) || child->node() == nullptr ||
        child->node()->parent() == nullptr)
        return;
    if (playerCore()->player()->getContentVersion() >= kFirstLegacyMoveRefusingVersion)
        raise(Nerith::kBuiltinClassArgumentError, kErrorMoveLegacyContent);
}

bool ContainerObject::mayHandOut(Nerith::ScriptInstance* child, const char* operation) {
    SecurityContext* current = runningSecurityContext();
    if (current == nullptr || child == nullptr)
        return false;
    SecurityContext* maker = static_cast<DisplayObject*>(child)->creatorContext();
    if (maker == nullptr)
        return false;
    // Contexts carry no URL yet: the message names none.
    if (maker != current && !mayReach(current, maker, kAccessListeners)) {
        PlayerToplevel* toplevel = PlayerToplevel::of(this);
        toplevel->throwPlayerErrorOfClass(
            Nerith::kBuiltinClassSecurityError, kErrorSandboxAccessDenied,
            {toplevel->errorArg(operation), toplevel->errorArg(""), toplevel->errorArg("")});
    }
    return true;
}

void ContainerObject::insertChild(DisplayObject* child, int32_t index) {
    SObject* container = node();
    for (SObject* ancestor = container->parent(); ancestor != nullptr; ancestor = ancestor->parent()) {
        if (ancestor == child->node())
            raise(Nerith::kBuiltinClassArgumentError, kErrorAddAncestor);
    }
    playerList()->insertChildAt(child->node(), container, index, true);
}

void ContainerObject::removeAndRelease(SObject* child) {
    playerList()->removeObject(child, true);
    child->freeRenderCacheTree(true);
}

DisplayList* ContainerObject::playerList() const {
    return playerCore()->player()->displayList();
}

Nerith::ScriptInstance* ContainerObject::addChild(Nerith::ScriptInstance* child) {
    DisplayObject* object = checkedChild(child);
    if (object == this)
        raise(Nerith::kBuiltinClassArgumentError, kErrorAddSelf);
    refuseLegacyMove(object);
    if (node() == nullptr)
        return child;
    refreshChildIndex(node());
    insertChild(object, node()->childCount());
    return child;
}

Nerith::ScriptInstance* ContainerObject::addChildAt(Nerith::ScriptInstance* child, int32_t index) {
    DisplayObject* object = checkedChild(child);
    if (object == this)
        raise(Nerith::kBuiltinClassArgumentError, kErrorAddSelf);
    refuseLegacyMove(object);
    SObject* container = node();
    if (container == nullptr)
        return child;
    if (index != 0) {
        if (container->childCount() == 0 || index == container->childCount())
            refreshChildIndex(container);
        if (index < 0 || index > container->childCount())
            raise(Nerith::kBuiltinClassRangeError, Nerith::kErrorIndexOutOfBounds);
    }
    insertChild(object, index);
    return child;
}

Nerith::ScriptInstance* ContainerObject::removeChild(Nerith::ScriptInstance* child) {
    DisplayObject* object = checkedChild(child);
    SObject* container = node();
    for (SObject* n = container != nullptr ? container->firstChild() : nullptr; n != nullptr;
         n = n->nextSibling()) {
        if (n == object->node()) {
            removeAndRelease(n);
            return child;
        }
    }
    raise(Nerith::kBuiltinClassArgumentError, kErrorNotAChild);
}

SObject* ContainerObject::childNodeAt(int32_t index) {
    SObject* container = node();
    if (container == nullptr)
        raise(Nerith::kBuiltinClassRangeError, Nerith::kErrorIndexOutOfBounds);
    refreshChildIndex(container);
    if (index < 0 || index >= container->childCount())
        raise(Nerith::kBuiltinClassRangeError, Nerith::kErrorIndexOutOfBounds);
    return container->childAt(index);
}

Nerith::ScriptInstance* ContainerObject::removeChildAt(int32_t index) {
    SObject* child = childNodeAt(index);
    if (child == nullptr || !mayHandOut(child->scriptObject(), "removeChildAt"))
        return nullptr;
    Nerith::ScriptInstance* object = child->scriptObject();
    removeAndRelease(child);
    return object;
}

Nerith::ScriptInstance* ContainerObject::getChildAt(int32_t index) {
    if (runningSecurityContext() == nullptr)
        return nullptr;
    SObject* child = childNodeAt(index);
    if (child == nullptr || !mayHandOut(child->scriptObject(), "getChildAt"))
        return nullptr;
    return child->scriptObject();
}

int32_t ContainerObject::getChildIndex(Nerith::ScriptInstance* child) {
    DisplayObject* object = checkedChild(child);
    int32_t position = 0;
    for (SObject* n = node() != nullptr ? node()->firstChild() : nullptr; n != nullptr;
         n = n->nextSibling()) {
        if (n->hasFlag(SObject::kHiddenFromChildList))
            continue;
        if (n == object->node())
            return position;
        position++;
    }
    raise(Nerith::kBuiltinClassArgumentError, kErrorNotAChild);
}

Nerith::ScriptInstance* ContainerObject::getChildByName(Nerith::String* name) {
    if (name == nullptr)
        raise(Nerith::kBuiltinClassTypeError, Nerith::kErrorNullParameter, "name");
    const Nerith::UTF8Text text(name);
    for (SObject* n = node() != nullptr ? node()->firstChild() : nullptr; n != nullptr;
         n = n->nextSibling()) {
        if (n->name() == text.c_str())
            return mayHandOut(n->scriptObject(), "getChildByName") ? n->scriptObject() : nullptr;
    }
    return nullptr;
}

int32_t ContainerObject::get_numChildren() {
    SObject* container = node();
    if (container == nullptr)
        return 0;
    if (container->childCount() == 0)
        refreshChildIndex(container);
    return container->childCount();
}

bool ContainerObject::contains(Nerith::ScriptInstance* child) {
    DisplayObject* object = checkedChild(child);
    for (SObject* n = object->node(); n != nullptr; n = n->parent()) {
        if (n == node())
            return true;
    }
    return false;
}

void ContainerObject::setChildIndex(Nerith::ScriptInstance* child, int32_t index) {
    DisplayObject* object = checkedChild(child);
    SObject* container = node();
    if (container == nullptr)
        raise(Nerith::kBuiltinClassRangeError, Nerith::kErrorIndexOutOfBounds);
    if (container->childCount() == 0)
        refreshChildIndex(container);
    if (index < 0 || index >= container->childCount())
        raise(Nerith::kBuiltinClassRangeError, Nerith::kErrorIndexOutOfBounds);
    const int32_t position = getChildIndex(object);
    if (position != index)
        insertChild(object, index);
}

void ContainerObject::swapChildren(Nerith::ScriptInstance* child1, Nerith::ScriptInstance* child2) {
    const int32_t first = getChildIndex(child1);
    const int32_t second = getChildIndex(child2);
    insertChild(static_cast<DisplayObject*>(child1), second);
    insertChild(static_cast<DisplayObject*>(child2), first);
}

void ContainerObject::swapChildrenAt(int32_t index1, int32_t index2) {
    SObject* first = childNodeAt(index1);
    SObject* second = childNodeAt(index2);
    if (first == nullptr || second == nullptr)
        return;
    playerList()->insertChildAt(first, node(), index2, true);
    playerList()->insertChildAt(second, node(), index1, true);
}

void ContainerObject::removeChildren(int32_t beginIndex, int32_t endIndex) {
    if (beginIndex < 0 || endIndex < 0 || endIndex < beginIndex)
        raise(Nerith::kBuiltinClassRangeError, Nerith::kErrorIndexOutOfBounds);
    SObject* container = node();
    if (container == nullptr)
        return;
    if (container->childCount() == 0)
        refreshChildIndex(container);
    if (endIndex != kToTheLastChild && endIndex > container->childCount() - 1)
        raise(Nerith::kBuiltinClassRangeError, Nerith::kErrorIndexOutOfBounds);
    // Taken first: the listeners of each removal may change the list.
    TXgc::GCList<SObject> taken(TXgc::GCBase::gcOf(this), 8);
    int32_t position = 0;
    for (SObject* n = container->firstChild(); n != nullptr && position <= endIndex; n = n->nextSibling()) {
        if (n->hasFlag(SObject::kHiddenFromChildList))
            continue;
        if (position++ >= beginIndex)
            taken.add(n);
    }
    for (uint32_t i = 0; i < taken.length(); i++) {
        SObject* child = taken.get(i);
        // A "removed" listener of an earlier child may have moved this one
        // into another container: it stays there.
        if (child->parent() == container)
            removeAndRelease(child);
    }
}

void ContainerObject::stopAllMovieClips() {
    PlayerAvmCore* core = playerCore();
    SecurityContext* current = runningSecurityContext();
    // Depth first with a stack of child positions rather than recursion:
    // trees may be deeper than the native stack.
    std::vector<int32_t> positions{0};
    ContainerObject* container = this;
    while (!positions.empty() && container != nullptr) {
        const int32_t i = positions.back();
        positions.pop_back();
        SObject* containerNode = container->node();
        if (containerNode != nullptr)
            refreshChildIndex(containerNode);
        if (containerNode == nullptr || i < 0 || i >= containerNode->childCount()) {
            if (container->flags() & kIsMovieClip)
                static_cast<MovieClipObject*>(container)->stop();
            if (container == this)
                break;
            SObject* parent = containerNode != nullptr ? containerNode->parent() : nullptr;
            container = parent != nullptr ? static_cast<ContainerObject*>(parent->scriptObject()) : nullptr;
            continue;
        }
        positions.push_back(i + 1);
        SObject* childNode = containerNode->childAt(i);
        Nerith::ScriptInstance* child = childNode != nullptr ? childNode->scriptObject() : nullptr;
        if (child == nullptr ||
            !isPlayerClassInstance(core, child, PlayerLibraryAbc::DisplayObjectContainer::kClassId))
            continue;
        SecurityContext* maker = static_cast<DisplayObject*>(child)->creatorContext();
        if (maker != current && !mayReach(current, maker, kAccessListeners))
            continue;
        positions.push_back(0);
        container = static_cast<ContainerObject*>(child);
    }
}

void ContainerObject::set_mouseChildren(bool value) {
    if (value == get_mouseChildren())
        return;
    setFlags(value ? flags() | kMouseChildren : flags() & ~kMouseChildren);
    if (DisplayList* list = displayListOf())
        list->invalidateHitCache();
}

}  // namespace PlayerScript
