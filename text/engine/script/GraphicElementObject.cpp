#include "PlayerLibraryConstants.h"
#include "display/DisplayObjectContainer.h"
#include "player/script/PlayerToplevel.h"
#include "text/engine/script/TextBlockObject.h"
#include "text/engine/script/TextElementObject.h"
#include "vm/core/AvmCore.h"
#include "vm/strings/VmString.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

GraphicElementClass::GraphicElementClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<GraphicElementObject>) {}

Nerith::ClassClosure* GraphicElementClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<GraphicElementClass>(classTable);
}

bool GraphicElementObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ContentElementObject::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_graphic.value());
        gc->markReachable(m_holder.value());
    }
    return more;
}

Nerith::String* GraphicElementObject::rawTextValue() {
    const char16_t unit = kGraphicUnit;
    return core()->newStringUTF16(&unit, 1);
}

Nerith::String* GraphicElementObject::textValue() {
    return core()->internCString("");
}

Nerith::ScriptInstance* GraphicElementObject::holder() {
    if (m_holder.value() == nullptr) {
        Nerith::ClassClosure* sprite = PlayerToplevel::of(this)->playerClass(PlayerLibraryAbc::Sprite::kClassId);
        Nerith::TaggedValue argv[] = {sprite->toValue()};
        m_holder.set(this, Nerith::scriptObjectOf(sprite->construct(0, argv)));
    }
    return m_holder.value();
}

void GraphicElementObject::set_graphic(Nerith::ScriptInstance* value) {
    // No holder is made while there is nothing to hold.
    auto* box = static_cast<ContainerObject*>(value != nullptr ? holder() : m_holder.value());
    if (box != nullptr && box->get_numChildren() > 0 && m_graphic.value() != nullptr)
        box->removeChild(m_graphic.value());
    m_graphic.set(this, value);
    if (value != nullptr)
        box->addChild(value);
}

void GraphicElementObject::set_elementWidth(double value) {
    m_elementWidth = value;
    invalidateOwnRange(beginIndex(), 1);
}

void GraphicElementObject::set_elementHeight(double value) {
    m_elementHeight = value;
    invalidateOwnRange(beginIndex(), 1);
}

}  // namespace PlayerScript
