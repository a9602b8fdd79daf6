#include "display/DisplayObject.h"

#include "PlayerLibraryConstants.h"
#include "content/LoaderInfoObject.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "memory/GCBase.h"
#include "net/SecurityContext.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EventSecurity.h"
#include "player/script/events/PlayerClassCheck.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/VmString.h"
#include "player/script/PlayerErrorIds.h"

namespace PlayerScript {

namespace {


}  // namespace

// ---- Engine-only classes ----

EngineOnlyClass::EngineOnlyClass(Nerith::DispatchTable* classTable, Nerith::InstanceCreator creator)
    : ClassClosure(classTable, creator) {}

Nerith::TaggedValue EngineOnlyClass::construct(uint32_t, Nerith::TaggedValue*) {
    raiseNotInstantiable();
}

DisplayObjectClass::DisplayObjectClass(Nerith::DispatchTable* classTable)
    : EngineOnlyClass(classTable, Nerith::createNativeInstance<DisplayObject>) {}

Nerith::ClassClosure* DisplayObjectClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<DisplayObjectClass>(classTable);
}

// ---- The object ----

// The node the engine prepared for this object, if any, is bound at once.
DisplayObject::DisplayObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : EventDispatcherObject(vtable, delegate), m_flags(kMouseEnabled | kMouseChildren) {
    m_creatorContext.set(TXgc::GCBase::of(this), this, currentSecurityContext());
    PlayerAvmCore* core = playerCore();
    if (SObject* node = core->nodeBeingBound()) {
        bindSObject(this, node);
        m_flags |= kPlacedByTimeline;
        core->setNodeBeingBound(nullptr);
    }
}

// The node holds its script object counted: an object that dies goes with
// its node in the same sweep, so the node is not touched here.
DisplayObject::~DisplayObject() = default;

bool DisplayObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_node.get());
        gc->markReachable(m_creatorContext.get());
        gc->markReachable(m_metaData.value());
        gc->markReachable(m_accessibilityProperties.value());
        gc->markReachable(m_blendShader.value());
    }
    return more;
}

void DisplayObject::bindSObject(DisplayObject* object, SObject* node) {
    TXgc::GCBase* gc = TXgc::GCBase::of(object);
    if (SObject* old = object->m_node)
        old->setScriptObject(nullptr);
    object->m_node.set(gc, object, node);
    if (node != nullptr)
        node->setScriptObject(object);
}

void DisplayObject::setCreatorSecurityContext(SecurityContext* context) {
    m_creatorContext.set(TXgc::GCBase::of(this), this, context);
}

Nerith::ScriptInstance* DisplayObject::stageObject() const {
    SObject* node = m_node;
    if (node == nullptr)
        return nullptr;
    DisplayList* list = node->getDisplayList();
    return list != nullptr ? list->stageObject() : nullptr;
}

DisplayList* DisplayObject::displayListOf() {
    SObject* node = m_node;
    return node != nullptr ? node->getDisplayList() : nullptr;
}

Nerith::ScriptInstance* DisplayObject::get_parent() {
    SObject* node = m_node;
    if (node == nullptr)
        return nullptr;
    PlayerAvmCore* core = playerCore();
    SecurityContext* current = runningSecurityContext();
    SObject* parentNode = node->parent();
    if (current == nullptr || parentNode == nullptr)
        return nullptr;
    Nerith::ScriptInstance* parent = parentNode->scriptObject();
    if (!isPlayerClassInstance(core, parent, PlayerLibraryAbc::DisplayObjectContainer::kClassId))
        return nullptr;
    DisplayList* list = parentNode->getDisplayList();
    if (list != nullptr && list->root() == parentNode)
        return parent;
    SecurityContext* parentContext = static_cast<DisplayObject*>(parent)->creatorContext();
    if (parentContext == nullptr)
        return nullptr;
    // Contexts carry no URL yet: the message names none.
    if (!mayReach(current, parentContext, kAccessListeners)) {
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(
            Nerith::kBuiltinClassSecurityError, kErrorSandboxAccessDenied,
            {core->internCString("parent"), core->internCString(""), core->internCString("")});
    }
    return parent;
}

SObject* DisplayObject::rootNode() const {
    for (SObject* node = m_node; node != nullptr; node = node->parent()) {
        ScriptThread* thread = node->thread();
        ScriptPlayer* content = thread != nullptr ? thread->scriptPlayer() : nullptr;
        if (content != nullptr && static_cast<ScriptThread*>(content) == thread &&
            content->rootNode() == node)
            return node;
    }
    return nullptr;
}

Nerith::ScriptInstance* DisplayObject::get_loaderInfo() {
    SObject* root = rootNode();
    return root != nullptr ? LoaderInfoObject::forContent(playerCore(), root->thread()->scriptPlayer())
                           : nullptr;
}

Nerith::ScriptInstance* DisplayObject::get_root() {
    SObject* root = rootNode();
    return root != nullptr ? asDisplayObject(playerCore(), root->scriptObject()) : nullptr;
}

Nerith::ScriptInstance* DisplayObject::get_mask() {
    SObject* node = m_node;
    if (node == nullptr || node->hasFlag(SObject::kIsMask))
        return nullptr;
    SObject* mask = node->maskPartner();
    return mask != nullptr ? mask->scriptObject() : nullptr;
}

void DisplayObject::set_mask(Nerith::ScriptInstance* mask) {
    SObject* node = m_node;
    if (node == nullptr)
        return;
    DisplayObject* object = asDisplayObject(playerCore(), mask);
    node->setMask(object != nullptr ? object->node() : nullptr);
}

Nerith::TaggedValue DisplayObject::get_metaData() {
    return m_metaData.value() != nullptr ? m_metaData.value()->toValue() : Nerith::kNullObjectValue;
}

void DisplayObject::set_metaData(Nerith::TaggedValue value) {
    if (!Nerith::isObjectValue(value))
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassTypeError,
                                                          Nerith::kErrorInvalidParameter);
    m_metaData.set(this, Nerith::scriptObjectOf(value));
}

Nerith::TaggedValue DisplayObject::get_accessibilityProperties() {
    Nerith::ScriptInstance* properties = m_accessibilityProperties.value();
    return properties != nullptr ? properties->toValue() : Nerith::kNullObjectValue;
}

void DisplayObject::set_accessibilityProperties(Nerith::TaggedValue value) {
    m_accessibilityProperties.set(this,
                                  Nerith::isObjectValue(value) ? Nerith::scriptObjectOf(value) : nullptr);
}

DisplayObject* asDisplayObject(PlayerAvmCore* core, Nerith::ScriptInstance* object) {
    if (!isPlayerClassInstance(core, object, PlayerLibraryAbc::DisplayObject::kClassId))
        return nullptr;
    return static_cast<DisplayObject*>(object);
}

}  // namespace PlayerScript
