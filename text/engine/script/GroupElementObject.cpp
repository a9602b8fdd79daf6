#include "text/engine/script/GroupElementObject.h"

#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "player/script/PlayerToplevel.h"
#include "text/engine/script/ElementFormatObject.h"
#include "text/engine/script/TextBlockObject.h"
#include "text/engine/script/TextElementObject.h"
#include "vm/core/AvmCore.h"
#include "vm/strings/VmString.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

namespace {

Nerith::ObjectVectorObject* childVector(Nerith::ScriptInstance* vector) {
    return static_cast<Nerith::ObjectVectorObject*>(vector);
}

uint32_t vectorLength(Nerith::ScriptInstance* vector) {
    return vector != nullptr ? childVector(vector)->getLength() : 0;
}

ContentElementObject* vectorEntry(Nerith::ScriptInstance* vector, uint32_t index) {
    const Nerith::TaggedValue value = childVector(vector)->elementAt(index);
    if (!Nerith::isObjectValue(value) || Nerith::isNull(value))
        return nullptr;
    return static_cast<ContentElementObject*>(Nerith::scriptObjectOf(value));
}

Nerith::TaggedValue elementValue(Nerith::ScriptInstance* object) {
    return object != nullptr ? object->toValue() : Nerith::kNullObjectValue;
}

// The children's strings joinedTexts, the empty ones left out.
Nerith::String* joinedTexts(Nerith::AvmCore* core, Nerith::ScriptInstance* vector,
                       Nerith::String* (ContentElementObject::*text)()) {
    std::u16string all;
    for (uint32_t i = 0; i < vectorLength(vector); i++) {
        ContentElementObject* child = vectorEntry(vector, i);
        Nerith::String* part = child != nullptr ? (child->*text)() : nullptr;
        if (part != nullptr && part->length() > 0) {
            const Nerith::UTF16Text units(part);
            all.append(units.units(), size_t(units.length()));
        }
    }
    return core->newStringUTF16(all.data(), int32_t(all.size()));
}

}  // namespace

GroupElementClass::GroupElementClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<GroupElementObject>) {}

Nerith::ClassClosure* GroupElementClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<GroupElementClass>(classTable);
}

bool GroupElementObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ContentElementObject::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_elements.value());
    return more;
}

int32_t GroupElementObject::childCount() const {
    return int32_t(vectorLength(m_elements.value()));
}

ContentElementObject* GroupElementObject::childAt(int32_t index) const {
    return vectorEntry(m_elements.value(), uint32_t(index));
}

void GroupElementObject::setTextBlock(TextBlockObject* block) {
    ContentElementObject::setTextBlock(block);
    for (int32_t i = 0; i < childCount(); i++) {
        if (ContentElementObject* child = childAt(i))
            child->setTextBlock(block);
    }
}

int32_t GroupElementObject::textLength() {
    int32_t length = 0;
    for (int32_t i = 0; i < childCount(); i++) {
        if (ContentElementObject* child = childAt(i))
            length += child->textLength();
    }
    return length;
}

Nerith::String* GroupElementObject::rawTextValue() {
    return m_elements.value() != nullptr ? joinedTexts(core(), m_elements.value(), &ContentElementObject::rawTextValue)
                                         : nullptr;
}

Nerith::String* GroupElementObject::textValue() {
    return m_elements.value() != nullptr ? joinedTexts(core(), m_elements.value(), &ContentElementObject::textValue)
                                         : nullptr;
}

int32_t GroupElementObject::offsetOfChild(const ContentElementObject* child) {
    int32_t offset = 0;
    for (int32_t i = 0; i < childCount(); i++) {
        ContentElementObject* sibling = childAt(i);
        if (sibling == child)
            break;
        if (sibling != nullptr)
            offset += sibling->textLength();
    }
    return offset;
}

bool GroupElementObject::hasRotatedText(Nerith::ScriptInstance* vector) {
    for (uint32_t i = 0; i < vectorLength(vector); i++) {
        ContentElementObject* entry = vectorEntry(vector, i);
        if (entry == nullptr)
            continue;
        if (GroupElementObject* group = asGroup(entry); group != nullptr && group->hasRotatedTextDescendant())
            return true;
        if (entry->kind() == Kind::kText && entry->rotationCode() != 0)
            return true;
    }
    return false;
}

void GroupElementObject::outOfBounds() {
    toplevel()->throwRangeError(Nerith::kErrorIndexOutOfBounds);
}

void GroupElementObject::invalid() {
    toplevel()->throwArgumentError(Nerith::kErrorInvalidParameter);
}

Nerith::ScriptInstance* GroupElementObject::newVector(uint32_t length) {
    PlayerToplevel* top = PlayerToplevel::of(this);
    return Nerith::VectorClass::newVector(top, top->playerClass(PlayerLibraryAbc::ContentElement::kClassId), length);
}

void GroupElementObject::validateNewElements(Nerith::ScriptInstance* vector) {
    std::vector<ContentElementObject*> seen;
    for (uint32_t i = 0; i < vectorLength(vector); i++) {
        ContentElementObject* entry = vectorEntry(vector, i);
        const bool isBlockContent =
            entry != nullptr && entry->block() != nullptr && entry->block()->contentElement() == entry;
        if (entry == nullptr || entry == this || entry->kind() == Kind::kOther || isBlockContent ||
            entry->parent() != nullptr)
            invalid();
        for (ContentElementObject* earlier : seen) {
            if (earlier == entry)
                invalid();
        }
        seen.push_back(entry);
    }
    if (hasRotatedText(vector) && (rotationCode() != 0 || hasRotatedAncestor()))
        invalid();
}

Nerith::ScriptInstance* GroupElementObject::getElementAt(int32_t index) {
    if (index < 0 || index >= childCount())
        outOfBounds();
    return childAt(index);
}

Nerith::ScriptInstance* GroupElementObject::getElementAtCharIndex(int32_t charIndex) {
    if (m_elements.value() != nullptr && charIndex >= 0) {
        int32_t end = 0;
        for (int32_t i = 0; i < childCount(); i++) {
            ContentElementObject* child = childAt(i);
            if (child == nullptr)
                continue;
            end += child->textLength();
            if (end > charIndex)
                return child;
        }
    }
    outOfBounds();
}

void GroupElementObject::setElements(Nerith::ScriptInstance* value) {
    validateNewElements(value);
    const int32_t oldLength = textLength();
    if (value == nullptr) {
        m_elements.set(this, nullptr);
    } else if (vectorLength(value) > 0) {
        Nerith::ScriptInstance* children = newVector(vectorLength(value));
        for (uint32_t i = 0; i < vectorLength(value); i++) {
            ContentElementObject* entry = vectorEntry(value, i);
            childVector(children)->storeElement(i, elementValue(entry));
            if (entry == nullptr)
                continue;
            entry->setParent(this);
            if (block() != nullptr)
                entry->setTextBlock(block());
        }
        m_elements.set(this, children);
    }
    // Text taken away leaves lines over it as surely as text put in.
    if (block() != nullptr && (oldLength != 0 || textLength() != 0))
        block()->invalidateFrom(beginIndex(), true);
}

Nerith::ScriptInstance* GroupElementObject::replaceRange(int32_t begin, int32_t end,
                                                         Nerith::ScriptInstance* newElements, bool invalidate,
                                                         bool detach) {
    if (m_elements.value() == nullptr) {
        if (begin != 0 || end != 0)
            outOfBounds();
        setElements(newElements);
        return nullptr;
    }
    if (begin == end && vectorLength(newElements) == 0)
        return nullptr;
    const int32_t count = childCount();
    // An end before the begin would splice a negative count, dropping
    // children that still name this group as their parent.
    if (begin < 0 || begin > count || end < 0 || end > count || begin > end)
        outOfBounds();
    const int32_t groupBegin = beginIndex();
    const int32_t changeBegin = groupBegin < 0 ? -1 : groupBegin + offsetOfChild(childAt(begin));
    Nerith::ScriptInstance* removed = newVector(uint32_t(end - begin));
    for (int32_t i = begin; i < end; i++) {
        ContentElementObject* child = childAt(i);
        childVector(removed)->storeElement(uint32_t(i - begin), elementValue(child));
        if (detach && child != nullptr) {
            child->setParent(nullptr);
            child->setTextBlock(nullptr);
        }
    }
    const uint32_t inserted = vectorLength(newElements);
    for (uint32_t i = 0; i < inserted; i++) {
        if (ContentElementObject* entry = vectorEntry(newElements, i)) {
            entry->setParent(this);
            if (block() != nullptr)
                entry->setTextBlock(block());
        }
    }
    Nerith::ScriptInstance* children = newVector(uint32_t(count - (end - begin)) + inserted);
    uint32_t at = 0;
    for (int32_t i = 0; i < begin; i++)
        childVector(children)->storeElement(at++, elementValue(childAt(i)));
    for (uint32_t i = 0; i < inserted; i++)
        childVector(children)->storeElement(at++, elementValue(vectorEntry(newElements, i)));
    for (int32_t i = end; i < count; i++)
        childVector(children)->storeElement(at++, elementValue(childAt(i)));
    m_elements.set(this, children);
    if (block() != nullptr && invalidate && changeBegin >= 0)
        block()->invalidateFrom(changeBegin, true);
    return removed;
}

Nerith::ScriptInstance* GroupElementObject::replaceElements(int32_t beginIndex, int32_t endIndex,
                                                            Nerith::ScriptInstance* newElements) {
    validateNewElements(newElements);
    return replaceRange(beginIndex, endIndex, newElements, true, true);
}

Nerith::ScriptInstance* GroupElementObject::groupElements(int32_t beginIndex, int32_t endIndex) {
    const int32_t count = childCount();
    if (m_elements.value() == nullptr || beginIndex > endIndex || beginIndex < 0 || beginIndex >= count ||
        endIndex < 0 || endIndex > count)
        outOfBounds();
    Nerith::ScriptInstance* taken = newVector(uint32_t(endIndex - beginIndex));
    for (int32_t i = beginIndex; i < endIndex; i++) {
        ContentElementObject* child = childAt(i);
        childVector(taken)->storeElement(uint32_t(i - beginIndex), elementValue(child));
        if (child != nullptr)
            child->setParent(nullptr);
    }
    Nerith::ClassClosure* groupClass = PlayerToplevel::of(this)->playerClass(PlayerLibraryAbc::GroupElement::kClassId);
    Nerith::TaggedValue argv[] = {groupClass->toValue(), taken->toValue()};
    Nerith::ScriptInstance* group = Nerith::scriptObjectOf(groupClass->construct(1, argv));
    Nerith::ScriptInstance* wrapper = newVector(1);
    childVector(wrapper)->storeElement(0, group->toValue());
    replaceRange(beginIndex, endIndex, wrapper, false, false);
    return group;
}

void GroupElementObject::ungroupElements(int32_t groupIndex) {
    if (groupIndex < 0 || groupIndex >= childCount())
        outOfBounds();
    GroupElementObject* group = asGroup(childAt(groupIndex));
    if (group == nullptr)
        invalid();
    if (group->childCount() > 0)
        replaceRange(groupIndex, groupIndex + 1, group->m_elements.value(), false, true);
}

Nerith::ScriptInstance* GroupElementObject::mergeTextElements(int32_t beginIndex, int32_t endIndex) {
    const int32_t count = childCount();
    if (m_elements.value() == nullptr || beginIndex < 0 || beginIndex >= count || endIndex < 0 ||
        endIndex > count || beginIndex > endIndex)
        outOfBounds();
    if (beginIndex == endIndex) {
        ContentElementObject* only = childAt(beginIndex);
        if (only == nullptr || only->kind() != Kind::kText)
            invalid();
        return only;
    }
    std::u16string all;
    for (int32_t i = beginIndex; i < endIndex; i++) {
        ContentElementObject* child = childAt(i);
        if (child == nullptr || child->kind() != Kind::kText)
            invalid();
        Nerith::String* part = child->rawTextValue();
        if (part != nullptr && part->length() > 0) {
            const Nerith::UTF16Text units(part);
            all.append(units.units(), size_t(units.length()));
        }
    }
    auto* first = static_cast<TextElementObject*>(childAt(beginIndex));
    replaceRange(beginIndex + 1, endIndex, nullptr, false, true);
    first->set_text(core()->newStringUTF16(all.data(), int32_t(all.size())));
    return first;
}

Nerith::ScriptInstance* GroupElementObject::splitTextElement(int32_t elementIndex, int32_t splitIndex) {
    if (elementIndex < 0 || elementIndex >= childCount())
        outOfBounds();
    ContentElementObject* child = childAt(elementIndex);
    if (child == nullptr || child->kind() != Kind::kText)
        invalid();
    auto* split = static_cast<TextElementObject*>(child);
    Nerith::String* text = split->rawTextValue();
    if (text == nullptr || splitIndex < 0 || splitIndex >= text->length())
        outOfBounds();
    const Nerith::UTF16Text units(text);
    Nerith::String* head = core()->newStringUTF16(units.units(), splitIndex);
    Nerith::ClassClosure* textClass = PlayerToplevel::of(this)->playerClass(PlayerLibraryAbc::TextElement::kClassId);
    Nerith::TaggedValue argv[] = {textClass->toValue(), head->toValue(), elementValue(split->format())};
    Nerith::ScriptInstance* before = Nerith::scriptObjectOf(textClass->construct(2, argv));
    split->replace(0, splitIndex, nullptr, false);
    Nerith::ScriptInstance* wrapper = newVector(1);
    childVector(wrapper)->storeElement(0, before->toValue());
    replaceRange(elementIndex, elementIndex, wrapper, false, true);
    return split;
}

}  // namespace PlayerScript
