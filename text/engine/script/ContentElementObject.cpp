#include "text/engine/script/ContentElementObject.h"

#include "player/script/PlayerToplevel.h"
#include "text/engine/script/ElementFormatObject.h"
#include "text/engine/script/EnumerationCodes.h"
#include "text/engine/script/GroupElementObject.h"
#include "text/engine/script/TextBlockObject.h"
#include "vm/core/AvmCore.h"
#include "vm/strings/VmString.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

ContentElementClass::ContentElementClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<ContentElementObject>) {}

Nerith::ClassClosure* ContentElementClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<ContentElementClass>(classTable);
}

bool ContentElementObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_textBlock.value());
        gc->markReachable(m_elementFormat.value());
        gc->markReachable(m_eventMirror.value());
        gc->markReachable(m_groupElement.value());
        gc->markTaggedValue(m_userData.value());
    }
    return more;
}

bool ContentElementObject::hasRotatedAncestor() const {
    for (GroupElementObject* group = parent(); group != nullptr; group = group->parent()) {
        if (group->rotationCode() != 0)
            return true;
    }
    return false;
}

int32_t ContentElementObject::beginIndex() const {
    GroupElementObject* group = parent();
    if (group == nullptr)
        return block() != nullptr ? 0 : -1;
    const int32_t groupBegin = group->beginIndex();
    return groupBegin < 0 ? -1 : groupBegin + group->offsetOfChild(this);
}

void ContentElementObject::setTextBlock(TextBlockObject* block) {
    m_textBlock.set(this, block);
}

Nerith::ScriptInstance* ContentElementObject::get_textBlock() {
    return m_textBlock.value();
}

Nerith::ScriptInstance* ContentElementObject::get_groupElement() {
    return m_groupElement.value();
}

Nerith::ScriptInstance* ContentElementObject::get_elementFormat() {
    return m_elementFormat.value();
}

void ContentElementObject::invalidateOwnRange(int32_t begin, int32_t length) {
    if (block() != nullptr && length != 0)
        block()->invalidateRange(begin, length, true);
}

void ContentElementObject::set_elementFormat(Nerith::ScriptInstance* value) {
    invalidateOwnRange(beginIndex(), textLength());
    auto* format = static_cast<ElementFormatObject*>(value);
    m_elementFormat.set(this, format);
    if (format != nullptr)
        format->lock();
}

Nerith::String* ContentElementObject::get_textRotation() {
    return textengine::enumerationName(core(), m_textRotation, textengine::kFixedRotationNames);
}

void ContentElementObject::set_textRotation(Nerith::String* value) {
    if (value == nullptr)
        toplevel()->throwTypeErrorName(Nerith::kErrorNullParameter, "textRotation");
    if (hasRotatedAncestor())
        toplevel()->throwArgumentError(Nerith::kErrorInvalidParameter);
    if (auto* group = GroupElementObject::asGroup(this); group != nullptr && group->hasRotatedTextDescendant())
        toplevel()->throwArgumentError(Nerith::kErrorInvalidParameter);
    m_textRotation =
        textengine::requireEnumeration(toplevel(), value, "textRotation", textengine::kFixedRotationNames);
    invalidateOwnRange(beginIndex(), textLength());
}

}  // namespace PlayerScript
