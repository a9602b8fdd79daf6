#include "display/DisplayObjectContainer.h"

#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EventSecurity.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorIndexOutOfBounds = 2006;
constexpr int32_t kErrorNullArgument = 2007;
constexpr int32_t kErrorAddSelf = 2024;
constexpr int32_t kErrorNotAChild = 2025;
constexpr int32_t kErrorSandboxViolation = 2047;
constexpr int32_t kErrorAddAncestor = 2150;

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
        raise(Nerith::kBuiltinClassTypeError, kErrorNullArgument, "child");
    return static_cast<DisplayObject*>(child);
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
            Nerith::kBuiltinClassSecurityError, kErrorSandboxViolation,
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
    // The list work only needs the player: an off-stage container uses the
    // main stage's list.
    playerCore()->player()->displayList()->insertChildAt(child->node(), container, index, true);
}

Nerith::ScriptInstance* ContainerObject::addChild(Nerith::ScriptInstance* child) {
    DisplayObject* object = checkedChild(child);
    if (object == this)
        raise(Nerith::kBuiltinClassArgumentError, kErrorAddSelf);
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
    SObject* container = node();
    if (container == nullptr)
        return child;
    if (index != 0) {
        if (container->childCount() == 0 || index == container->childCount())
            refreshChildIndex(container);
        if (index < 0 || index > container->childCount())
            raise(Nerith::kBuiltinClassRangeError, kErrorIndexOutOfBounds);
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
            playerCore()->player()->displayList()->removeObject(n, true);
            return child;
        }
    }
    raise(Nerith::kBuiltinClassArgumentError, kErrorNotAChild);
}

SObject* ContainerObject::childNodeAt(int32_t index) {
    SObject* container = node();
    if (container == nullptr)
        raise(Nerith::kBuiltinClassRangeError, kErrorIndexOutOfBounds);
    refreshChildIndex(container);
    if (index < 0 || index >= container->childCount())
        raise(Nerith::kBuiltinClassRangeError, kErrorIndexOutOfBounds);
    return container->childAt(index);
}

Nerith::ScriptInstance* ContainerObject::removeChildAt(int32_t index) {
    SObject* child = childNodeAt(index);
    if (child == nullptr || !mayHandOut(child->scriptObject(), "removeChildAt"))
        return nullptr;
    Nerith::ScriptInstance* object = child->scriptObject();
    playerCore()->player()->displayList()->removeObject(child, true);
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
        if (n == object->node())
            return position;
        position++;
    }
    raise(Nerith::kBuiltinClassArgumentError, kErrorNotAChild);
}

Nerith::ScriptInstance* ContainerObject::getChildByName(Nerith::String* name) {
    if (name == nullptr)
        raise(Nerith::kBuiltinClassTypeError, kErrorNullArgument, "name");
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

}  // namespace PlayerScript
